// The atomic write: a temporary file beside the name, moved over it in one
// rename once complete, and removed on every failure, fatal stop and signal.
// The system calls it rests on are in output_file_posix.cpp and
// output_file_windows.cpp.
#include "output/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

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
    for (int k = 0; k < 6; ++k) {
        letters += name_letters[z % (sizeof name_letters - 1)];
        z /= (sizeof name_letters - 1);
    }
    return letters;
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
    // ".NAME.XXXXXX" beside the file: hidden, and plainly this file's. A
    // long name gets a short temporary one, within the system's name length.
    const std::string stem = base.size() <= 200 ? "." + base + "." : std::string(".talvorin-");

    signals_held held;
    const int slot = free_slot();
    if (slot < 0) {
        fail(EMFILE);
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = folder + stem + unique_letters(slot, attempt);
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

bool output_file::commit() {
    if (done_) return true;
    if (!close_file()) return false;
    if (direct_) {
        direct_ = false;
        done_ = true;
        return true;
    }
    if (!temporary_) return true;
    signals_held held;
    if (!replace_file(write_path_.c_str(), target_.c_str())) {
        fail(errno);
        return false;
    }
    release_slot(slot_);
    slot_ = -1;
    done_ = true;
    return true;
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
    release_slot(slot_);
    slot_ = -1;
    done_ = true;
}

void discard_pending_outputs() {
    for (pending_slot& slot : pending)
        if (slot.used && slot.owner != nullptr) slot.owner->discard();
}

void install_output_signal_handlers() {
    set_stop_cleanup(discard_pending_outputs);
    install_signal_handlers();
}
