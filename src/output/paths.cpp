#include "output/paths.h"

#include <filesystem>
#include <system_error>

namespace {

// The full path of the file that writing name would create or replace:
// every symbolic link followed, also one that leads to a name not made yet,
// which std::filesystem::weakly_canonical leaves as it is.
std::filesystem::path written_path(const std::string& name, std::error_code& ec) {
    namespace fs = std::filesystem;
    fs::path path = fs::absolute(name, ec);
    for (int links = 0; !ec && links <= 40; ++links) {
        path = fs::weakly_canonical(path, ec);
        if (ec) break;
        std::error_code missing;
        if (!fs::is_symlink(fs::symlink_status(path, missing))) return path;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) break;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    if (!ec) ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

}  // namespace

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
    // A name not made yet, or a link to one, is the same file as another
    // when both lead to one path.
    const std::filesystem::path full_first = written_path(first, ec);
    if (ec) return false;
    const std::filesystem::path full_second = written_path(second, ec);
    return !ec && full_first == full_second;
}
