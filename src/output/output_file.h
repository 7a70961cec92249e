// The files a run writes. Each is written to a temporary file in its own
// folder and moved over its name only when it is complete, so a run that
// fails or is interrupted leaves whatever was there before.
#pragma once

#include <fstream>
#include <string>

class output_file {
public:
    // Nothing is touched until begin().
    explicit output_file(std::string name);
    // Discards the temporary file unless it was committed.
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Makes the file to be written: a new temporary file in the folder of
    // name; or name itself where name exists and is not a regular file (a
    // device, a pipe), which is then written directly. Returns false when it
    // cannot be made; reason() then tells why.
    bool begin();
    // The path that the writers open: the temporary file, or name itself.
    const std::string& write_path() const { return write_path_; }
    // Opens file on write_path() for writing with mode added (std::ios::trunc
    // for the first open, std::ios::app to reopen). False when it fails.
    bool open(std::ofstream& file, std::ios::openmode mode);
    // Moves the complete temporary file over name in one rename. Returns
    // false, with the old file unchanged, when that fails.
    bool commit();
    // Removes the temporary file, if there is one; the old file stays.
    void discard();

    const std::string& name() const { return name_; }
    // The system's description of the last failure ("Permission denied").
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string write_path_;
    std::string reason_;
    bool temporary_ = false;  // write_path_ is a temporary file of ours
    bool done_ = false;       // committed or discarded
};

// Removes the temporary file of every output begun and neither committed nor
// discarded. The fatal stop calls it before the process ends.
void discard_pending_outputs();
