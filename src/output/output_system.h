// What the output component asks of the operating system: the POSIX calls
// are in output_file_posix.cpp, the Windows ones in output_file_windows.cpp,
// and each of those compiles to nothing on the other system. Only
// src/output/ includes this header.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#endif

class output_file;

namespace output_system {

// The temporary files of the outputs begun and neither committed nor
// discarded: mutable global state, as the signal handler must find the files
// to remove and can reach nothing else (it and the fatal stop's cleanup hook
// are the two things a stop or a signal must reach). So it is a fixed array
// of plain character buffers: a slot's path is written before its used flag
// is set, and the flag is cleared only after the file is renamed or removed.
constexpr int max_pending = 8;
constexpr std::size_t max_path = 4096 + 64;  // the longest path the system opens, and room to spare

struct pending_slot {
    volatile std::sig_atomic_t used;
    char path[max_path];
    output_file* owner;  // for discard_pending_outputs; never read by the handler
};

extern pending_slot pending[max_pending];

// How a name is to be written.
enum class target_kind { new_file, replace, direct, error };

struct target {
    target_kind kind = target_kind::error;
    std::string path;  // the file to create or replace, links followed
    int error = 0;     // for target_kind::error
#ifndef _WIN32
    struct stat status = {};  // of the file replaced
#endif
};

// True for the system's names of files that are already open or are not
// files at all, which a rename cannot replace.
bool is_system_name(const std::string& path);

// Follows name through symbolic links to the file that writing it would
// create or replace.
target resolve(const std::string& name);

// Opens name itself for writing (a device, a pipe, a FIFO, which waits here
// for its reader), emptied as a plain create would; -1 with errno set when
// it cannot.
int open_direct(const std::string& name);

// Writes all size bytes of data to fd; false, with errno set, when the
// system takes fewer. In text mode a line feed goes out as the system's
// line end (CR LF on Windows).
bool write_all(int fd, const char* data, std::size_t size, bool text);

// False, with errno set, when the user may not write the file at path.
bool may_write(const std::string& path);

// Makes the new file path, which must not exist yet, for writing: with the
// mode a plain create gives a new file, or with the owner and mode of the
// file that goal replaces. Returns its descriptor, or -1 with errno set.
int create_temporary(const std::string& path, const target& goal);

// Writes the temporary file open on fd through to the disk (the data that
// write_all, or a stream opened on its path, put there), then closes fd and
// sets it to -1. False, with errno set, when the system reports that the
// data could not be written or the close fails; a file system that has no
// such flush counts as done.
bool sync_temporary(int& fd);

// Flushes the entries of folder ("" for the current one) to the disk, so that
// the renames into it survive a power cut. Best effort: the renames are done
// by then, and a failure here cannot undo them.
void sync_folder(const std::string& folder);

// Makes link a second name of the file existing. False, with errno set,
// when it cannot; link_unsupported(errno) then tells whether that is because
// the file system or the file does not allow it (rather than a full disk or
// an I/O error).
bool link_file(const char* existing, const char* link);
bool link_unsupported(int error);

int close_fd(int fd);
int remove_file(const char* path);

// Moves from over to in one step. False, with errno set to the C library's
// number for the reason, when that fails.
bool replace_file(const char* from, const char* to);

int process_id();

// False when no process of this number runs (the owner of a leftover
// temporary file has ended); true when one does, or when that cannot be told.
bool process_exists(int pid);

// Installs the handler that removes the files of the table above and ends
// the process by the signal it caught.
void install_signal_handlers();

// Holds the handled signals back for its lifetime, so that the handler
// never sees the table half way through a change: a temporary file that
// exists is always in the table, and the table names no file of another.
class signals_held {
public:
    signals_held();
    ~signals_held();
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

    // A handled signal that arrived while held is dropped, not delivered,
    // when the hold ends: for the end of a commit, after which a signal can
    // no longer stop the run short of its success.
    void drop_arrived() { drop_ = true; }

private:
    bool drop_ = false;
#ifndef _WIN32
    sigset_t saved_;
#endif
};

}  // namespace output_system
