// The output component's calls on POSIX systems; empty on Windows.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "output/output_system.h"
#include "output/paths.h"

namespace output_system {

namespace {

const int handled_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGXFSZ};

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

}  // namespace

// On Linux /dev/stdout leads, through /proc, to whatever standard output is,
// possibly a regular file; replacing that by a rename would detach it from
// the process's own output, so these names (and /dev/null, /dev/fd/N,
// anything in /proc) are always written directly.
bool is_system_name(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec) return false;
    const std::string text = full.string();
    if (text.rfind("/proc/", 0) == 0) return true;
    const std::string parent = full.parent_path().string();
    return parent == "/dev" || parent == "/dev/fd";
}

target resolve(const std::string& name) {
    target result;
    if (name.empty()) {
        result.error = ENOENT;
        return result;
    }
    std::string path = name;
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
}

bool may_write(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

int open_direct(const std::string& name) {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool write_all(int fd, const char* data, std::size_t size, bool) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

int create_temporary(const std::string& path, const target& goal) {
    // A new file gets the mode a plain create gives it; a replacement
    // starts private and takes the old file's owner and mode.
    const bool replacing = goal.kind == target_kind::replace;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
    if (fd < 0 || !replacing) return fd;
    // The owner only where it differs and the system allows it (a run as
    // root replacing another user's file).
    if (goal.status.st_uid != ::geteuid() || goal.status.st_gid != ::getegid())
        static_cast<void>(::fchown(fd, goal.status.st_uid, goal.status.st_gid));
    static_cast<void>(::fchmod(fd, goal.status.st_mode & 07777));
    return fd;
}

// A file system without the flush (EINVAL, as some special ones answer) has
// nothing more to write.
bool sync_temporary(int& fd) {
    if (fd < 0) {
        errno = EBADF;
        return false;
    }
    const int synced = ::fsync(fd);
    const int error = errno;
    const int closed = ::close(fd);
    fd = -1;
    if (synced != 0 && error != EINVAL && error != ENOTSUP) {
        errno = error;
        return false;
    }
    return closed == 0;
}

void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    static_cast<void>(::fsync(fd));
    ::close(fd);
}

bool link_file(const char* existing, const char* link) { return ::link(existing, link) == 0; }

// EPERM: a file system without hard links (FAT), or a link to another user's
// file that the system's protection refuses; EXDEV, EMLINK: the file's own
// limits.
bool link_unsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS || error == EXDEV ||
           error == EMLINK;
}

int close_fd(int fd) { return ::close(fd); }

int remove_file(const char* path) { return ::unlink(path); }

bool replace_file(const char* from, const char* to) { return std::rename(from, to) == 0; }

int process_id() { return static_cast<int>(::getpid()); }

bool process_exists(int pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH); }

void install_signal_handlers() {
    for (int sig : handled_signals) {
        struct sigaction previous;
        if (sigaction(sig, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = remove_pending_and_die;
        sigemptyset(&action.sa_mask);
        action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);  // an unsigned mask in some C libraries
        sigaction(sig, &action, nullptr);
    }
}

signals_held::signals_held() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : handled_signals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &saved_);
}

signals_held::~signals_held() {
    if (drop_) {
        // Setting a pending signal's action to "ignore" discards it, blocked
        // or not; the action is then put back.
        sigset_t arrived;
        sigpending(&arrived);
        for (int sig : handled_signals) {
            if (sigismember(&arrived, sig) != 1) continue;
            struct sigaction ignore = {}, previous;
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            if (sigaction(sig, &ignore, &previous) == 0) sigaction(sig, &previous, nullptr);
        }
    }
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace output_system

#endif  // !_WIN32
