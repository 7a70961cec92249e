#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "base/stop.h"

const temp_dir& scratch() {
    // libFuzzer ends the process with exit(), which removes it.
    static const temp_dir dir;
    return dir;
}

console_redirect::console_redirect(std::istream& input, std::ostream& out, std::ostream& err)
    : in_(std::cin, input.rdbuf()), out_(std::cout, out.rdbuf()), err_(std::cerr, err.rdbuf()) {}

console_redirect::~console_redirect() = default;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_stop_handler(throw_run_stopped);
    return 0;
}

void violation(std::string_view what) {
    std::fprintf(stderr, "talvorin fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

void check_folder(const std::string& dir, const std::map<std::string, std::string>& expected) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (expected.count(name) == 0) violation("file left in the scratch folder: " + name);
    }
    for (const auto& [name, bytes] : expected) {
        const std::string path = (std::filesystem::path(dir) / name).string();
        if (!std::filesystem::exists(path)) violation("file missing from the scratch folder: " + name);
        if (!bytes.empty() && read_file(path) != bytes) violation("file changed: " + name);
    }
}
