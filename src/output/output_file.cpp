// The atomic write: a temporary file beside the name, moved over it in one
// rename once complete, and removed on every failure, fatal stop and signal.
// The system calls it rests on are in output_file_posix.cpp and
// output_file_windows.cpp.
#include "output/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "base/stop.h"
#include "output/output_system.h"
#include "output/paths.h"

namespace output_system {
pending_slot pending[max_pending];
}  // namespace output_system

using namespace output_system;

namespace {

// Letters for the unique part of a temporary name.
const char name_letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t letter_count = 6;

// Six letters that differ from call to call and from process to process
// (clock, process id, and the table slot and attempt the name is made for,
// mixed by splitmix64). O_EXCL, not the letters, makes the name ours; they
// only make a clash unlikely.
std::string unique_letters(int slot, int attempt) {
    const std::uint64_t salt = static_cast<std::uint64_t>(slot) * 101u + static_cast<std::uint64_t>(attempt) + 1u;
    std::uint64_t z = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (static_cast<std::uint64_t>(process_id()) << 32) ^ (salt * 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    std::string letters;
    for (std::size_t k = 0; k < letter_count; ++k) {
        letters += name_letters[z % (sizeof name_letters - 1)];
        z /= (sizeof name_letters - 1);
    }
    return letters;
}

// The start of the temporary names of the file base: ".NAME." beside it,
// hidden and plainly this file's; a long name gets a short one, within the
// system's name length.
std::string temporary_stem(const std::string& base) {
    return base.size() <= 200 ? "." + base + "." : std::string(".talvorin-");
}

// A new temporary name for the file at folder + base: stem, process id,
// "." and the unique letters for that slot and attempt.
std::string temporary_name(const std::string& folder, const std::string& base, int slot, int attempt) {
    return folder + temporary_stem(base) + std::to_string(process_id()) + "." + unique_letters(slot, attempt);
}

// The process number in the temporary name entry of stem, or 0 when entry
// is not one ("STEM" digits "." six letters).
int owner_of(const std::string& entry, const std::string& stem) {
    if (entry.size() < stem.size() + 2 + letter_count || entry.compare(0, stem.size(), stem) != 0) return 0;
    const std::size_t dot = entry.size() - letter_count - 1;
    if (entry[dot] != '.' || dot - stem.size() > 9) return 0;
    int pid = 0;
    for (std::size_t k = stem.size(); k < dot; ++k) {
        if (entry[k] < '0' || entry[k] > '9') return 0;
        pid = pid * 10 + (entry[k] - '0');
    }
    for (std::size_t k = dot + 1; k < entry.size(); ++k)
        if (entry[k] == '\0' || std::strchr(name_letters, entry[k]) == nullptr) return 0;
    return pid;
}

// Removes the temporary files of base in folder whose process has ended:
// what a run killed by SIGKILL, or cut off by a power failure, left.
void remove_leftovers(const std::string& folder, const std::string& base) {
    const std::string stem = temporary_stem(base);
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, ec);
    for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
        const std::string entry = entries->path().filename().string();
        const int pid = owner_of(entry, stem);
        if (pid == 0 || pid == process_id() || process_exists(pid)) continue;
        std::error_code kind_ec;
        if (!entries->is_regular_file(kind_ec) || entries->is_symlink(kind_ec)) continue;
        remove_file((folder + entry).c_str());
    }
}

int free_slot() {
    for (int k = 0; k < max_pending; ++k)
        if (!pending[k].used) return k;
    return -1;
}

void release_slot(int slot) {
    pending[slot].used = 0;
    pending[slot].owner = nullptr;
}

}  // namespace

output_file::output_file(std::string name) : name_(std::move(name)) {}

output_file::~output_file() { discard(); }

void output_file::fail(int error) { reason_ = std::strerror(error); }

void output_file::release() {
    release_slot(slot_);
    slot_ = -1;
    done_ = true;
}

bool output_file::begin() {
    discard();
    done_ = false;
    temporary_ = false;
    write_path_.clear();
    // A fatal stop from here on removes what this output has made.
    set_stop_cleanup(discard_pending_outputs);

    const target goal = resolve(name_);
    switch (goal.kind) {
    case target_kind::error:
        fail(goal.error);
        return false;
    case target_kind::direct: {
        // Written in place through its one open (a FIFO waits here for its
        // reader).
        const int fd = open_direct(name_);
        if (fd < 0) {
            fail(errno);
            return false;
        }
        fd_ = fd;
        direct_ = true;
        write_path_ = name_;
        return true;
    }
    case target_kind::new_file:
    case target_kind::replace:
        break;
    }

    const std::string folder = folder_of(goal.path);
    const std::string base = goal.path.substr(folder.size());
    if (base.empty()) {  // "dir/": a folder, not a file
        fail(EISDIR);
        return false;
    }
    // A file the user may not write stays as it is, as it would with a
    // plain open; the rename alone would not stop at that.
    if (goal.kind == target_kind::replace && !may_write(goal.path)) {
        fail(errno);
        return false;
    }
    remove_leftovers(folder, base);

    signals_held held;
    const int slot = free_slot();
    if (slot < 0) {
        fail(EMFILE);
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporary_name(folder, base, slot, attempt);
        if (candidate.size() >= max_path) {
            fail(ENAMETOOLONG);
            return false;
        }
        std::memcpy(pending[slot].path, candidate.c_str(), candidate.size() + 1);
        pending[slot].owner = this;
        pending[slot].used = 1;
        const int fd = create_temporary(candidate, goal);
        if (fd < 0) {
            const int error = errno;
            release_slot(slot);
            if (error == EEXIST) continue;
            fail(error);
            return false;
        }
        fd_ = fd;
        slot_ = slot;
        target_ = goal.path;
        write_path_ = candidate;
        temporary_ = true;
        return true;
    }
    fail(EEXIST);
    return false;
}

bool output_file::open(std::ofstream& file, std::ios::openmode mode) {
    errno = 0;
    file.open(write_path_, std::ios::out | mode);
    if (!file.is_open()) {
        fail(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool output_file::write(const std::string& data, bool binary) {
    if (fd_ < 0) {
        fail(EBADF);
        return false;
    }
    if (!write_all(fd_, data.data(), data.size(), !binary)) {
        fail(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool output_file::close_file() {
    if (fd_ < 0) return true;
    const int result = close_fd(fd_);
    fd_ = -1;
    if (result != 0) {
        fail(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool output_file::commit() { return commit_together({this}) == nullptr; }

output_file* commit_together(std::initializer_list<output_file*> outputs) {
    // The temporaries to move, in order; each was begun and not yet ended.
    std::vector<output_file*> moving;
    for (output_file* output : outputs)
        if (output != nullptr && !output->done_ && output->temporary_) moving.push_back(output);

    // A file written directly is complete once closed, which can fail too
    // (a network file system reports a lost write there).
    for (output_file* output : outputs) {
        if (output == nullptr || output->done_ || !output->direct_) continue;
        if (!output->close_file()) return output;
        output->direct_ = false;
        output->done_ = true;
    }

    // Every byte on the disk before any name changes: the temporary file
    // through the descriptor begin() opened and write() wrote, then closed.
    for (output_file* output : moving) {
        if (!sync_temporary(output->fd_)) {
            output->fail(errno != 0 ? errno : EIO);
            return output;
        }
    }

    signals_held held;
    // The old file under each name but the last, as a second name beside it:
    // what a failed rename after it puts back. none: there was no old file;
    // unprotected: the file system cannot keep one.
    enum class kept { link, none, unprotected };
    std::vector<kept> old(moving.size(), kept::none);
    std::vector<std::string> backup(moving.size());
    auto drop_backups = [&]() {
        for (std::size_t k = 0; k < moving.size(); ++k)
            if (old[k] == kept::link) remove_file(backup[k].c_str());
    };
    for (std::size_t k = 0; k + 1 < moving.size(); ++k) {
        output_file& output = *moving[k];
        const std::string folder = folder_of(output.target_);
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            backup[k] = temporary_name(folder, output.target_.substr(folder.size()), output.slot_, 100 + attempt);
            error = link_file(output.target_.c_str(), backup[k].c_str()) ? 0 : errno;
        }
        if (error == 0)
            old[k] = kept::link;
        else if (link_unsupported(error))
            old[k] = kept::unprotected;
        else if (error != ENOENT) {  // ENOENT: no old file to keep
            drop_backups();
            output.fail(error);
            return &output;
        }
    }

    for (std::size_t k = 0; k < moving.size(); ++k) {
        output_file& output = *moving[k];
        if (replace_file(output.write_path_.c_str(), output.target_.c_str())) continue;
        output.fail(errno);
        // The names already moved get back what they held.
        // (A put-back that fails too leaves the old file under its second
        // name, not removed.)
        for (std::size_t j = 0; j < k; ++j) {
            output_file& moved = *moving[j];
            if (old[j] == kept::link)
                replace_file(backup[j].c_str(), moved.target_.c_str());
            else if (old[j] == kept::none)
                remove_file(moved.target_.c_str());
            old[j] = kept::none;
            moved.release();
        }
        drop_backups();
        return &output;
    }

    // The renames on the disk, once for each folder.
    std::vector<std::string> folders;
    for (output_file* output : moving) {
        const std::string folder = folder_of(output->target_);
        bool seen = false;
        for (const std::string& other : folders) seen = seen || other == folder;
        if (!seen) folders.push_back(folder);
    }
    for (const std::string& folder : folders) sync_folder(folder);
    drop_backups();
    for (output_file* output : moving) output->release();
    held.drop_arrived();
    return nullptr;
}

void output_file::discard() {
    if (done_) return;
    close_file();
    if (direct_) {
        direct_ = false;
        done_ = true;
        return;
    }
    if (!temporary_) return;
    signals_held held;
    remove_file(write_path_.c_str());
    release();
}

void discard_pending_outputs() {
    for (pending_slot& slot : pending)
        if (slot.used && slot.owner != nullptr) slot.owner->discard();
}

void install_output_signal_handlers() {
    set_stop_cleanup(discard_pending_outputs);
    install_signal_handlers();
}
