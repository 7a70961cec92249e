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

// Names the first line where two texts differ, with both lines, or "" when
// they are equal: for readable failures on long outputs.
std::string first_difference(const std::string& actual, const std::string& wanted);

// What a shell command printed, standard output and error together, and its
// exit status (-1 when it did not exit normally).
struct command_result {
    std::string output;
    int status = -1;
};
command_result run_command(const std::string& command);

// True when the program name is on PATH.
bool have_program(const std::string& name);

// The text as one shell word: in single quotes, any single quote closed,
// escaped and reopened.
std::string shell_word(const std::string& text);
