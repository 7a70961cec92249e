// The files a run writes. Each is written to a temporary file in its own
// folder and moved over its name only when it is complete, so a run that
// fails or is interrupted leaves whatever was there before.
//
// The name given is resolved first: a symbolic link is followed (the link
// stays, the file it points to is replaced), a file that exists keeps its
// permission bits, and a new file gets the mode a plain create gives it
// (0666 less the umask). A name that exists and is not a regular file (a
// terminal, /dev/null, a pipe, a named FIFO), and the system's names for an
// open file (/dev/stdout, /dev/fd/N, /proc/...), are written directly, as a
// rename cannot replace them. The file is opened once, by begin(), and
// written through that one descriptor, so a reader of a FIFO sees the whole
// page as one stream.
#pragma once

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "output/paths.h"  // is_same_file, for the callers that compare outputs with inputs

class output_file {
public:
    // Nothing is touched until begin().
    explicit output_file(std::string name);
    // Discards the temporary file unless it was committed.
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Makes and opens the file to be written: a new temporary file in the
    // folder of name, ".NAME.PID.XXXXXX" (PID the process's number); or name
    // itself where name exists and is not a regular file (a device, a pipe),
    // which is then written directly. A temporary file of the same name left
    // by a process that no longer runs (ended by SIGKILL, or by a power cut)
    // is removed first. Returns false when the file cannot be made; reason()
    // then tells why.
    bool begin();
    // Writes data, all of it, to the file begin() opened: in text mode (the
    // system's line ends) unless binary. False when it fails; reason() then
    // tells why.
    bool write(const std::string& data, bool binary);
    // The path that the writers open: the temporary file, or name itself.
    const std::string& write_path() const { return write_path_; }
    // Opens file on write_path() for writing with mode added (std::ios::trunc,
    // and std::ios::binary for a binary file), for a writer that needs a
    // stream. False when it fails.
    bool open(std::ofstream& file, std::ios::openmode mode);
    // Writes the complete temporary file through to the disk, closes it and
    // moves it over name in one rename; commit_together below, for this one
    // file. Returns false, with the old file unchanged, when that fails.
    bool commit();
    // Removes the temporary file, if there is one; the old file stays.
    void discard();

    const std::string& name() const { return name_; }
    // The system's description of the last failure ("Permission denied").
    const std::string& reason() const { return reason_; }
    // True once begin() has chosen to write name itself, not a temporary file.
    bool direct() const { return direct_; }
    // After a commit, the old file kept beside the name that could not be
    // removed (twice tried), and why; "" when none. The next run that
    // writes into that folder removes it.
    const std::string& leftover() const { return leftover_; }
    const std::string& leftover_reason() const { return leftover_reason_; }

private:
    friend output_file* commit_together(std::initializer_list<output_file*> outputs);
    void fail(int error);  // sets reason_ from the error number
    bool close_file();     // closes fd_; false, with reason_, when that fails
    void release();        // the temporary file is gone or renamed: its slot is free

    std::string name_;
    std::string write_path_;
    std::string target_;  // the file a commit replaces: name_ with links followed
    std::string reason_;
    std::string leftover_, leftover_reason_;
    int slot_ = -1;           // index in the table of pending temporary files
    int fd_ = -1;             // the file begin() opened, until commit or discard
    bool direct_ = false;     // name itself is written
    bool temporary_ = false;  // write_path_ is a temporary file of ours
    bool done_ = false;       // committed or discarded
};

// Puts the complete outputs (nullptr for one the run does not write) under
// their names as one: all or none. Each temporary file is written through to
// the disk and closed, and each file written directly is closed; then, with the handled signals held back, the old file
// under each name but the last is kept as a second (hard) link, the temporaries are renamed over the names in order,
// and if a rename fails the names renamed before it get their old files back (or are removed again, where there was
// none). Then the folders are flushed to the disk. Returns nullptr once every
// file is in; a signal that came while they were moved is then dropped, as
// the run has succeeded. Otherwise returns the output whose step failed, its
// reason() set, with every old file as it was; the temporaries not yet
// renamed stay pending, for discard() or the fatal stop.
//
// A power cut can still come between two renames, before the folder is on
// the disk: the system may then keep the first rename and not the second.
// Where the file system has no hard links the old file cannot be put back,
// and the renames are made unprotected, one after the other.
output_file* commit_together(std::initializer_list<output_file*> outputs);

// After a crash, or a power cut, in the middle of a commit of several files,
// the folder holds the journal of that commit (".talvorin.PID.journal"),
// written to the disk before the first rename: the names, the complete
// temporaries and the old files kept. A run that begins a file in that
// folder, and recover_folder, first finish such a journal of a process that
// no longer runs: forward (the temporaries not yet moved put in), or back
// (the old files put back) when that process had begun to undo its commit;
// then every temporary file of an ended process there is removed. So once
// any program has run there again, the files are all old or all new.
struct recovered_commit {
    std::vector<std::string> names;  // the files of the commit, as absolute paths
    bool new_files = true;           // put in new; false: back to the old
};
// Does that for folder by hand; error is set (and nothing done) when folder
// cannot be read.
std::vector<recovered_commit> recover_folder(const std::string& folder, std::string& error);

// Removes the temporary file of every output begun and neither committed nor
// discarded. begin() registers it as the fatal stop's cleanup hook, which
// calls it before the process ends.
void discard_pending_outputs();

// Installs handlers for the signals that end a run from outside (interrupt,
// terminate, hang-up, quit, broken pipe, file too large): each removes the
// pending temporary files and then ends the process by the same signal, so
// the status is the conventional one (130 after Ctrl-C, 143 after SIGTERM
// in a shell). A signal that the process was started ignoring stays
// ignored. Only the program's entry point installs them; it also registers
// discard_pending_outputs with the fatal stop.
void install_output_signal_handlers();
