#include "output/paths.h"

#include <filesystem>
#include <system_error>

std::string folder_of(const std::string& path) {
#ifdef _WIN32
    const std::size_t cut = path.find_last_of("/\\:");
#else
    const std::size_t cut = path.rfind('/');
#endif
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool is_same_file(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) return false;
    std::error_code ec;
    if (std::filesystem::exists(first, ec) && std::filesystem::exists(second, ec)) {
        const bool same = std::filesystem::equivalent(first, second, ec);
        if (!ec) return same;
    }
    // A name not made yet is the same file as another when both resolve to
    // one path.
    const auto full_first = std::filesystem::weakly_canonical(std::filesystem::absolute(first, ec), ec);
    if (ec) return false;
    const auto full_second = std::filesystem::weakly_canonical(std::filesystem::absolute(second, ec), ec);
    return !ec && full_first == full_second;
}
