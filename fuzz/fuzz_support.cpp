#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <streambuf>

namespace {

// Discards every character, and never fails.
class null_buffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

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
    : saved_in_(std::cin.rdbuf(input.rdbuf())),
      saved_out_(std::cout.rdbuf(out.rdbuf())),
      saved_err_(std::cerr.rdbuf(err.rdbuf())) {
    for (std::ios* s : {static_cast<std::ios*>(&std::cin), static_cast<std::ios*>(&std::cout),
                        static_cast<std::ios*>(&std::cerr)})
        s->clear();
}

console_redirect::~console_redirect() {
    std::cin.rdbuf(saved_in_);
    std::cout.rdbuf(saved_out_);
    std::cerr.rdbuf(saved_err_);
    // The initial state of a standard stream: decimal, skip white space,
    // precision 6, no error.
    for (std::ios* s : {static_cast<std::ios*>(&std::cin), static_cast<std::ios*>(&std::cout),
                        static_cast<std::ios*>(&std::cerr)}) {
        s->flags(std::ios::dec | std::ios::skipws);
        s->precision(6);
        s->width(0);
        s->clear();
    }
}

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
