#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

const std::string& scratch_dir() {
    // Never destroyed, so that the exit handler below can still read it.
    static const std::string* const path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "talvorin-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) violation("cannot make the scratch folder");
        return new std::string(pattern);
    }();
    // libFuzzer ends the process with exit(); an abort keeps the folder.
    static const int cleanup = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(*path, ec);
    });
    static_cast<void>(cleanup);
    return *path;
}

void write_bytes(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) violation("cannot write " + path);
}

console_redirect::console_redirect(std::istream& input, std::ostream& out, std::ostream& err)
    : in_(std::cin, input.rdbuf()), out_(std::cout, out.rdbuf()), err_(std::cerr, err.rdbuf()) {}

console_redirect::~console_redirect() = default;

std::ostream& null_stream() {
    static null_buffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

void violation(std::string_view what) {
    std::fprintf(stderr, "talvorin fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}
