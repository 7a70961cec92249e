#include "output/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Outputs begun and not yet committed or discarded.
std::vector<output_file*>& pending() {
    static std::vector<output_file*> list;
    return list;
}

void forget(output_file* file) {
    auto& list = pending();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == file) {
            list.erase(it);
            return;
        }
    }
}

}  // namespace

output_file::output_file(std::string name) : name_(std::move(name)) {}

output_file::~output_file() { discard(); }

bool output_file::begin() {
    std::error_code ec;
    const auto status = std::filesystem::status(name_, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        write_path_ = name_;
        temporary_ = false;
        done_ = false;
        return true;
    }
    write_path_ = name_ + ".tmp";
    std::FILE* probe = std::fopen(write_path_.c_str(), "wb");
    if (probe == nullptr) {
        reason_ = std::strerror(errno);
        write_path_.clear();
        return false;
    }
    std::fclose(probe);
    temporary_ = true;
    done_ = false;
    pending().push_back(this);
    return true;
}

bool output_file::open(std::ofstream& file, std::ios::openmode mode) {
    file.open(write_path_, std::ios::out | mode);
    if (!file.is_open()) {
        reason_ = std::strerror(errno);
        return false;
    }
    return true;
}

bool output_file::commit() {
    if (!temporary_ || done_) return true;
    if (std::rename(write_path_.c_str(), name_.c_str()) != 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    done_ = true;
    forget(this);
    return true;
}

void output_file::discard() {
    if (!temporary_ || done_) return;
    std::remove(write_path_.c_str());
    done_ = true;
    forget(this);
}

void discard_pending_outputs() {
    while (!pending().empty()) pending().back()->discard();
}
