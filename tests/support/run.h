// Runs the real talvorin executable and captures all it does.
#pragma once

#include <string>
#include <vector>

struct run_result {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = -1;  // exit status; -1 when the process did not exit normally
};

// Runs the executable with args (argv[1..]) in the working directory cwd
// (empty: the test's current directory), feeding stdin_text on standard
// input (then end of file).
run_result run_talvorin(const std::vector<std::string>& args, const std::string& stdin_text,
                        const std::string& cwd = "");

// A fresh empty directory under the system's temporary directory, removed
// with its contents when the object goes.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return path_; }
    // Writes content to a file name inside the directory; returns its full path.
    std::string write(const std::string& name, const std::string& content) const;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// The bundled example file or expected-output file, as full path / contents.
std::string source_path(const std::string& relative);
std::string expected(const std::string& name);  // contents of tests/expected/<name>
// The table of a uniform feed (0 dB from 0 to 180 degrees in both planes) on
// a dish of 10 wavelengths with no blockage, from its blank lines to its
// last row: the part of the whole run tests/expected/table_uniform_feed0.txt
// between the last file's echo and the page's first question.
std::string uniform_feed0_table();

// Names the first line where two texts differ, with both lines, or "" when
// they are equal: for readable failures on long outputs.
std::string first_difference(const std::string& actual, const std::string& wanted);
