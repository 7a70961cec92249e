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
#include <string>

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
    // folder of name; or name itself where name exists and is not a regular
    // file (a device, a pipe), which is then written directly. Returns false
    // when it cannot be made; reason() then tells why.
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
    // Closes the file and moves the complete temporary file over name in one
    // rename. Returns false, with the old file unchanged, when that fails.
    bool commit();
    // Removes the temporary file, if there is one; the old file stays.
    void discard();

    const std::string& name() const { return name_; }
    // The system's description of the last failure ("Permission denied").
    const std::string& reason() const { return reason_; }
    // True once begin() has chosen to write name itself, not a temporary file.
    bool direct() const { return direct_; }

private:
    void fail(int error);  // sets reason_ from the error number
    bool close_file();     // closes fd_; false, with reason_, when that fails

    std::string name_;
    std::string write_path_;
    std::string target_;  // the file a commit replaces: name_ with links followed
    std::string reason_;
    int slot_ = -1;           // index in the table of pending temporary files
    int fd_ = -1;             // the file begin() opened, until commit or discard
    bool direct_ = false;     // name itself is written
    bool temporary_ = false;  // write_path_ is a temporary file of ours
    bool done_ = false;       // committed or discarded
};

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
