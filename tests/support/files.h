// Scratch folders and whole-file reads and writes for the tests, the
// benchmarks and the fuzzers. Header only and free of GoogleTest.
#pragma once

#include <stdlib.h>  // mkdtemp

#include <filesystem>
#ifdef _WIN32
#include <random>
#endif
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// A fresh empty directory under the system's temporary directory, removed
// with its contents when the object goes (a function-local static one at
// the process exit).
class temp_dir {
public:
    temp_dir() {
#ifdef _WIN32
        // No mkdtemp: a random name, made only if it is new.
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate =
                std::filesystem::temp_directory_path() / ("talvorin-" + std::to_string(random()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) path_ = candidate.string();
        }
        if (path_.empty()) throw std::runtime_error("cannot make a temporary directory");
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "talvorin-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
        path_ = pattern;
#endif
    }
    ~temp_dir() {
        // A test may have taken the owner's rights away.
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes content to a file name inside the directory, replacing it;
    // returns its full path. Throws when the file cannot be written whole.
    std::string write(const std::string& name, std::string_view content) const {
        const std::string full = file(name);
        std::ofstream f(full, std::ios::binary | std::ios::trunc);
        f.write(content.data(), static_cast<std::streamsize>(content.size()));
        f.close();
        if (!f) throw std::runtime_error("cannot write " + full);
        return full;
    }

private:
    std::string path_;
};

// The bytes of a file; "" when it cannot be read.
inline std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline bool file_exists(const std::string& path) { return std::filesystem::exists(path); }
