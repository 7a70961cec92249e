// The output component's calls on Windows; empty elsewhere.
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "output/output_system.h"
#include "output/paths.h"

namespace output_system {

namespace {

extern "C" void remove_pending_and_die(int sig) {
    for (pending_slot& slot : pending)
        if (slot.used) _unlink(slot.path);
    _exit(128 + sig);
}

}  // namespace

// The devices whose names are reserved in every folder: NUL, CON, also
// written with a colon ("NUL:"), which must not be taken for a drive.
bool is_system_name(const std::string& path) {
    std::string base = path;
    if (!base.empty() && base.back() == ':') base.pop_back();
    base.erase(0, folder_of(base).size());
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return base == "NUL" || base == "CON";
}

target resolve(const std::string& name) {
    target result;
    if (name.empty()) {
        result.error = ENOENT;
        return result;
    }
    struct _stat64 status;
    if (is_system_name(name)) {
        result.kind = target_kind::direct;
    } else if (_stat64(name.c_str(), &status) != 0) {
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
    result.path = name;
    return result;
}

// The read-only attribute, which the move would stop at only after the whole
// page had been written.
bool may_write(const std::string& path) { return _access(path.c_str(), 2) == 0; }

int open_direct(const std::string& name) {
    return _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

// The C runtime's text mode turns each line feed into CR LF, as a file
// stream in text mode does.
bool write_all(int fd, const char* data, std::size_t size, bool text) {
    _setmode(fd, text ? _O_TEXT : _O_BINARY);
    while (size > 0) {
        const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        const int written = _write(fd, data, chunk);
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

int create_temporary(const std::string& path, const target&) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

bool sync_temporary(int& fd) {
    if (fd < 0) {
        errno = EBADF;
        return false;
    }
    const int synced = _commit(fd);
    const int error = errno;
    const int closed = _close(fd);
    fd = -1;
    if (synced != 0) {
        errno = error;
        return false;
    }
    return closed == 0;
}

// The moves are made with MOVEFILE_WRITE_THROUGH, which returns only once
// the move is on the disk; a folder has no flush of its own here.
void sync_folder(const std::string&) {}

namespace {

// The errno of a failed link or move: a missing name or a full disk, or
// otherwise for every other error.
int errno_of(DWORD error, int otherwise) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return otherwise;
    }
}

}  // namespace

bool link_file(const char* existing, const char* link) {
    if (CreateHardLinkA(link, existing, nullptr) != 0) return true;
    // Otherwise: FAT and network shares without hard links, access denied.
    errno = errno_of(GetLastError(), EPERM);
    return false;
}

bool link_unsupported(int error) { return error == EPERM; }

int close_fd(int fd) { return _close(fd); }

int remove_file(const char* path) { return _unlink(path); }

// The system's replace-existing move: one step, as a rename is elsewhere. The
// names are in the ANSI code page, as the C runtime's own opens take them.
bool replace_file(const char* from, const char* to) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) return true;
    // Otherwise: access denied, a sharing violation (the file open
    // elsewhere), a read-only file.
    const DWORD error = GetLastError();
    errno = error == ERROR_NOT_SAME_DEVICE ? EXDEV : errno_of(error, EACCES);
    return false;
}

int process_id() { return _getpid(); }

bool process_exists(int pid) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) == 0 || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

void install_signal_handlers() {
    for (int sig : {SIGINT, SIGTERM}) {
        void (*previous)(int) = std::signal(sig, remove_pending_and_die);
        if (previous == SIG_IGN) std::signal(sig, SIG_IGN);
    }
}

// The console signals cannot be held back here; the window between making
// a temporary file and entering it in the table is a few instructions.
signals_held::signals_held() {}
signals_held::~signals_held() {}

}  // namespace output_system

#endif  // _WIN32
