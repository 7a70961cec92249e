#include "output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// The temporary files of the outputs begun and neither committed nor
// discarded. The signal handler reads this table, so it is a fixed array of
// plain character buffers: a slot's path is written before its used flag is
// set, and the flag is cleared only after the file is renamed or removed.
constexpr int max_pending = 8;
constexpr std::size_t max_path = 4096 + 64;  // the longest path the system opens, and room to spare

struct pending_slot {
    volatile std::sig_atomic_t used;
    char path[max_path];
    output_file* owner;  // for discard_pending_outputs; never read by the handler
};

pending_slot pending[max_pending];

#ifdef _WIN32

int open_exclusive(const char* path, int mode) {
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, mode == 0 ? _S_IREAD | _S_IWRITE : mode);
}
int close_fd(int fd) { return _close(fd); }
int unlink_path(const char* path) { return _unlink(path); }
int process_id() { return _getpid(); }

// The console signals cannot be held back here; the window between making
// a temporary file and entering it in the table is a few instructions.
class signals_held {
public:
    signals_held() {}
};

// The system's replace-existing move: one step, as a rename is elsewhere. The
// names are in the ANSI code page, as the C runtime's own opens take them.
// On failure errno gets the C library's number for the system's error, so
// that reason() reads as it does for the other failures.
bool replace_file(const char* from, const char* to) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) return true;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_NOT_SAME_DEVICE:
        errno = EXDEV;
        break;
    default:  // access denied, a sharing violation (the file open elsewhere), a read-only file
        errno = EACCES;
        break;
    }
    return false;
}

#else

int open_exclusive(const char* path, mode_t mode) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}
int close_fd(int fd) { return ::close(fd); }
int unlink_path(const char* path) { return ::unlink(path); }
int process_id() { return static_cast<int>(::getpid()); }

const int handled_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGXFSZ};

// Holds the handled signals back for its lifetime, so that the handler
// never sees the table half way through a change: a temporary file that
// exists is always in the table, and the table names no file of another.
class signals_held {
public:
    signals_held() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : handled_signals) sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~signals_held() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

private:
    sigset_t saved_;
};

bool replace_file(const char* from, const char* to) { return std::rename(from, to) == 0; }

#endif

// Letters for the unique part of a temporary name.
const char name_letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Six letters that differ from call to call and from process to process
// (clock, process id and a running count, mixed by splitmix64). O_EXCL, not
// the letters, makes the name ours; they only make a clash unlikely.
std::string unique_letters() {
    static std::uint64_t count = 0;
    std::uint64_t z = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (static_cast<std::uint64_t>(process_id()) << 32) ^ (++count * 0x9E3779B97F4A7C15u);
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

// The folder part of path with its final separator ("dir/" of "dir/a.eps"),
// or "" for a name in the current folder.
std::string folder_of(const std::string& path) {
#ifdef _WIN32
    const std::size_t cut = path.find_last_of("/\\:");
#else
    const std::size_t cut = path.rfind('/');
#endif
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// True for the system's names of files that are already open or are not
// files at all: /dev/stdout, /dev/null, /dev/fd/N, anything in /proc. On
// Linux /dev/stdout leads, through /proc, to whatever standard output is,
// possibly a regular file; replacing that by a rename would detach it from
// the process's own output, so these names are always written directly.
bool is_system_name(const std::string& path) {
#ifdef _WIN32
    // The devices whose names are reserved in every folder: NUL, CON, also
    // written with a colon ("NUL:"), which must not be taken for a drive.
    std::string base = path;
    if (!base.empty() && base.back() == ':') base.pop_back();
    base.erase(0, folder_of(base).size());
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return base == "NUL" || base == "CON";
#else
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec) return false;
    const std::string text = full.string();
    if (text.rfind("/proc/", 0) == 0) return true;
    const std::string parent = full.parent_path().string();
    return parent == "/dev" || parent == "/dev/fd";
#endif
}

// How the name is to be written.
enum class target_kind { new_file, replace, direct, error };

struct target {
    target_kind kind = target_kind::error;
    std::string path;  // the file to create or replace, links followed
    int error = 0;     // for target_kind::error
#ifndef _WIN32
    struct stat status = {};  // of the file replaced
#endif
};

// Follows name through symbolic links to the file that writing it would
// create or replace.
target resolve(const std::string& name) {
    target result;
    if (name.empty()) {
        result.error = ENOENT;
        return result;
    }
    std::string path = name;
#ifdef _WIN32
    struct _stat64 status;
    if (is_system_name(path)) {
        result.kind = target_kind::direct;
    } else if (_stat64(path.c_str(), &status) != 0) {
        result.kind = target_kind::new_file;
    } else if ((status.st_mode & _S_IFMT) == _S_IFREG) {
        result.kind = target_kind::replace;
    } else if ((status.st_mode & _S_IFMT) == _S_IFDIR) {
        // A folder does not open for writing here; say so as POSIX does.
        result.error = EISDIR;
        return result;
    } else {
        result.kind = target_kind::direct;
    }
    result.path = path;
    return result;
#else
    for (int links = 0;; ++links) {
        if (is_system_name(path)) {
            result.kind = target_kind::direct;
            result.path = name;
            return result;
        }
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                result.error = errno;
                return result;
            }
            result.kind = target_kind::new_file;
            result.path = path;
            return result;
        }
        if (S_ISLNK(status.st_mode)) {
            if (links >= 40) {
                result.error = ELOOP;
                return result;
            }
            std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
            const ssize_t size = ::readlink(path.c_str(), link.data(), link.size());
            if (size < 0) {
                result.error = errno;
                return result;
            }
            link.resize(static_cast<std::size_t>(size));
            path = (!link.empty() && link[0] == '/') ? link : folder_of(path) + link;
            continue;
        }
        if (S_ISREG(status.st_mode)) {
            result.kind = target_kind::replace;
            result.path = path;
            result.status = status;
            return result;
        }
        result.kind = target_kind::direct;
        result.path = name;
        return result;
    }
#endif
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

#ifndef _WIN32
extern "C" void remove_pending_and_die(int sig) {
    // Only async-signal-safe calls: unlink, then the signal again with its
    // default action (the handler was installed with SA_RESETHAND and
    // SA_NODEFER, so the raise ends the process at once).
    const int saved_errno = errno;
    for (pending_slot& slot : pending)
        if (slot.used) ::unlink(slot.path);
    errno = saved_errno;
    std::raise(sig);
    _exit(128 + sig);
}
#else
extern "C" void remove_pending_and_die(int sig) {
    for (pending_slot& slot : pending)
        if (slot.used) _unlink(slot.path);
    _exit(128 + sig);
}
#endif

}  // namespace

output_file::output_file(std::string name) : name_(std::move(name)) {}

output_file::~output_file() { discard(); }

void output_file::fail(int error) { reason_ = std::strerror(error); }

bool output_file::begin() {
    discard();
    done_ = false;
    temporary_ = false;
    write_path_.clear();

    const target goal = resolve(name_);
    switch (goal.kind) {
    case target_kind::error:
        fail(goal.error);
        return false;
    case target_kind::direct: {
        // Held open until commit or discard. Opening a FIFO waits here for
        // its reader, as the first open of the page always has.
#ifdef _WIN32
        const int fd = _open(name_.c_str(), _O_WRONLY | _O_BINARY);
#else
        const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
#endif
        if (fd < 0) {
            fail(errno);
            return false;
        }
        direct_fd_ = fd;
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
    // plain open; the rename alone would not stop at that. (On Windows this
    // is the read-only attribute, which the move would stop at only after
    // the whole page had been written.)
#ifdef _WIN32
    if (goal.kind == target_kind::replace && _access(goal.path.c_str(), 2) != 0) {
#else
    if (goal.kind == target_kind::replace && ::access(goal.path.c_str(), W_OK) != 0) {
#endif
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
        const std::string candidate = folder + stem + unique_letters();
        if (candidate.size() >= max_path) {
            fail(ENAMETOOLONG);
            return false;
        }
        std::memcpy(pending[slot].path, candidate.c_str(), candidate.size() + 1);
        pending[slot].owner = this;
        pending[slot].used = 1;
        // A new file gets the mode a plain create gives it; a replacement
        // starts private and takes the old file's owner and mode below.
#ifdef _WIN32
        const int fd = open_exclusive(candidate.c_str(), 0);
#else
        const int fd = open_exclusive(candidate.c_str(), goal.kind == target_kind::replace ? 0600 : 0666);
#endif
        if (fd < 0) {
            const int error = errno;
            release_slot(slot);
            if (error == EEXIST) continue;
            fail(error);
            return false;
        }
#ifndef _WIN32
        if (goal.kind == target_kind::replace) {
            // The owner only where it differs and the system allows it
            // (a run as root replacing another user's file).
            if (goal.status.st_uid != ::geteuid() || goal.status.st_gid != ::getegid())
                static_cast<void>(::fchown(fd, goal.status.st_uid, goal.status.st_gid));
            static_cast<void>(::fchmod(fd, goal.status.st_mode & 07777));
        }
#endif
        close_fd(fd);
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

bool output_file::commit() {
    if (done_) return true;
    if (direct_fd_ >= 0) {
        close_fd(direct_fd_);
        direct_fd_ = -1;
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
    if (direct_fd_ >= 0) {
        close_fd(direct_fd_);
        direct_fd_ = -1;
        done_ = true;
        return;
    }
    if (!temporary_) return;
    signals_held held;
    unlink_path(write_path_.c_str());
    release_slot(slot_);
    slot_ = -1;
    done_ = true;
}

void discard_pending_outputs() {
    for (pending_slot& slot : pending)
        if (slot.used && slot.owner != nullptr) slot.owner->discard();
}

std::string output_name_of(const std::string& path) {
    for (const pending_slot& slot : pending)
        if (slot.used && slot.owner != nullptr && slot.owner->write_path() == path) return slot.owner->name();
    return path;
}

void install_output_signal_handlers() {
#ifdef _WIN32
    for (int sig : {SIGINT, SIGTERM}) {
        void (*previous)(int) = std::signal(sig, remove_pending_and_die);
        if (previous == SIG_IGN) std::signal(sig, SIG_IGN);
    }
#else
    for (int sig : handled_signals) {
        struct sigaction previous;
        if (sigaction(sig, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = remove_pending_and_die;
        sigemptyset(&action.sa_mask);
        action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);  // an unsigned mask in some C libraries
        sigaction(sig, &action, nullptr);
    }
#endif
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
