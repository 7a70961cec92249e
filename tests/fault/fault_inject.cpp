// A library to preload into a program (LD_PRELOAD) that makes one chosen
// call to the system fail, as a full disk or a failing device would, or
// delivers a signal at that moment. It counts the calls of each kind:
//
//   write   write, writev          open    open, openat, creat, fopen (and *64)
//   read    read, pread, fread     close   close, fclose
//   rename  rename, renameat(2)    fsync   fsync     fdatasync  fdatasync
//   link    link, linkat           unlink  unlink, unlinkat, remove
//
// Set in the environment:
//   FAULT_KIND    the kind whose call fails
//   FAULT_N       which call of that kind, from 1
//   FAULT_REPEAT  how many calls fail from that one on (default 1)
//   FAULT_ERRNO   the error it fails with: ENOSPC, EIO, or a number
//   FAULT_SIGNAL  SIGINT, SIGTERM, SIGKILL, SIGSEGV or a number: instead of
//                 failing, the call raises this signal, then goes on as usual
//                 (if the signal lets the process live)
//   FAULT_COUNTS  a file that holds, after every call counted, one line
//                 "KIND COUNT" for each kind
//
// A failed close or fclose closes the file first, as the system does when
// it reports an error on close; a failed fread leaves its stream in error,
// as a failing device does; the other calls that fail do nothing.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum kind { k_write, k_open, k_read, k_close, k_rename, k_fsync, k_fdatasync, k_link, k_unlink, kind_count };
const char* const kind_names[kind_count] = {"write", "open",      "read", "close", "rename",
                                            "fsync", "fdatasync", "link", "unlink"};

std::atomic<long> calls[kind_count];

struct plan {
    int kind = -1;
    long n = 0;
    long repeat = 1;
    int error = 0;
    int signal = 0;
};

int named_number(const char* text, const char* const names[], const int values[], int count) {
    for (int k = 0; k < count; ++k)
        if (std::strcmp(text, names[k]) == 0) return values[k];
    return std::atoi(text);
}

const plan& the_plan() {
    static const plan p = [] {
        plan made;
        const char* kind_text = std::getenv("FAULT_KIND");
        const char* n_text = std::getenv("FAULT_N");
        if (kind_text == nullptr || n_text == nullptr) return made;
        for (int k = 0; k < kind_count; ++k)
            if (std::strcmp(kind_text, kind_names[k]) == 0) made.kind = k;
        made.n = std::atol(n_text);
        const char* repeat_text = std::getenv("FAULT_REPEAT");
        if (repeat_text != nullptr) made.repeat = std::atol(repeat_text);
        static const char* const error_names[] = {"ENOSPC", "EIO", "EDQUOT", "EFBIG", "EACCES", "EPERM"};
        static const int error_values[] = {ENOSPC, EIO, EDQUOT, EFBIG, EACCES, EPERM};
        const char* error_text = std::getenv("FAULT_ERRNO");
        made.error = error_text != nullptr ? named_number(error_text, error_names, error_values, 6) : EIO;
        static const char* const signal_names[] = {"SIGINT", "SIGTERM", "SIGHUP", "SIGPIPE", "SIGKILL", "SIGSEGV"};
        static const int signal_values[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGKILL, SIGSEGV};
        const char* signal_text = std::getenv("FAULT_SIGNAL");
        if (signal_text != nullptr) made.signal = named_number(signal_text, signal_names, signal_values, 6);
        return made;
    }();
    return p;
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Writes the table of counts over the counts file, after every call, so that
// it is complete however the program ends.
void record_counts() {
    static const int fd = [] {
        const char* path = std::getenv("FAULT_COUNTS");
        return path == nullptr ? -1
                               : real<int (*)(const char*, int, ...)>("open")(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }();
    if (fd < 0) return;
    char table[512];
    int used = 0;
    for (int k = 0; k < kind_count; ++k)
        used += std::snprintf(table + used, sizeof table - static_cast<size_t>(used), "%s %ld\n", kind_names[k],
                              calls[k].load());
    static_cast<void>(pwrite(fd, table, static_cast<size_t>(used), 0));
}

// Counts a call of kind k; true when this call is to fail (errno is then
// set). A call chosen for a signal raises it here and goes on.
bool fails(int k) {
    const int saved_errno = errno;
    const long n = ++calls[k];
    record_counts();
    errno = saved_errno;
    const plan& p = the_plan();
    if (p.kind != k || n < p.n || n >= p.n + p.repeat) return false;
    if (p.signal != 0) {
        std::raise(p.signal);
        errno = saved_errno;
        return false;
    }
    errno = p.error;
    return true;
}

mode_t mode_of(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    if (fails(k_write)) return -1;
    return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    if (fails(k_write)) return -1;
    return real<ssize_t (*)(int, const struct iovec*, int)>("writev")(fd, parts, count);
}

ssize_t read(int fd, void* data, size_t size) {
    if (fails(k_read)) return -1;
    return real<ssize_t (*)(int, void*, size_t)>("read")(fd, data, size);
}

ssize_t pread(int fd, void* data, size_t size, off_t offset) {
    if (fails(k_read)) return -1;
    return real<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, data, size, offset);
}

ssize_t pread64(int fd, void* data, size_t size, off64_t offset) {
    if (fails(k_read)) return -1;
    return real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64")(fd, data, size, offset);
}

// The C library's own reads under fread cannot be reached from here, so a
// failing fread is made to fail for real: for one call its descriptor
// stands for a folder, whose read fails, and the stream records the error.
size_t fread(void* data, size_t size, size_t count, FILE* file) {
    auto real_fread = real<size_t (*)(void*, size_t, size_t, FILE*)>("fread");
    if (!fails(k_read)) return real_fread(data, size, count, file);
    const int error = errno;
    const int fd = fileno(file);
    const int kept = dup(fd);
    const int folder = real<int (*)(const char*, int, ...)>("open")("/", O_RDONLY | O_DIRECTORY, 0);
    size_t got = 0;
    if (kept >= 0 && folder >= 0 && dup2(folder, fd) >= 0) {
        got = real_fread(data, size, count, file);
        dup2(kept, fd);
    }
    auto real_close = real<int (*)(int)>("close");
    if (kept >= 0) real_close(kept);
    if (folder >= 0) real_close(folder);
    errno = error;
    return got;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (fails(k_open)) return -1;
    return real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (fails(k_open)) return -1;
    return real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (fails(k_open)) return -1;
    return real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (fails(k_open)) return -1;
    return real<int (*)(int, const char*, int, ...)>("openat64")(dir, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
    if (fails(k_open)) return -1;
    return real<int (*)(const char*, mode_t)>("creat")(path, mode);
}

FILE* fopen(const char* path, const char* how) {
    if (fails(k_open)) return nullptr;
    return real<FILE* (*)(const char*, const char*)>("fopen")(path, how);
}

FILE* fopen64(const char* path, const char* how) {
    if (fails(k_open)) return nullptr;
    return real<FILE* (*)(const char*, const char*)>("fopen64")(path, how);
}

int close(int fd) {
    const bool failing = fails(k_close);
    const int error = errno;
    const int result = real<int (*)(int)>("close")(fd);
    if (!failing) return result;
    errno = error;
    return -1;
}

int fclose(FILE* file) {
    const bool failing = fails(k_close);
    const int error = errno;
    const int result = real<int (*)(FILE*)>("fclose")(file);
    if (!failing) return result;
    errno = error;
    return EOF;
}

int rename(const char* from, const char* to) {
    if (fails(k_rename)) return -1;
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
    if (fails(k_rename)) return -1;
    return real<int (*)(int, const char*, int, const char*)>("renameat")(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
    if (fails(k_rename)) return -1;
    return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(from_dir, from, to_dir, to, flags);
}

int link(const char* existing, const char* name) {
    if (fails(k_link)) return -1;
    return real<int (*)(const char*, const char*)>("link")(existing, name);
}

int linkat(int existing_dir, const char* existing, int dir, const char* name, int flags) {
    if (fails(k_link)) return -1;
    return real<int (*)(int, const char*, int, const char*, int)>("linkat")(existing_dir, existing, dir, name, flags);
}

int unlink(const char* path) {
    if (fails(k_unlink)) return -1;
    return real<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags) {
    if (fails(k_unlink)) return -1;
    return real<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

int remove(const char* path) {
    if (fails(k_unlink)) return -1;
    return real<int (*)(const char*)>("remove")(path);
}

int fsync(int fd) {
    if (fails(k_fsync)) return -1;
    return real<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
    if (fails(k_fdatasync)) return -1;
    return real<int (*)(int)>("fdatasync")(fd);
}

}  // extern "C"
