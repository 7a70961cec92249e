// What both fuzz targets need: a scratch folder, the console streams put
// aside for one in-process run, and a way to fail loudly. Both install, at
// start-up, the stop handler that turns a fatal stop into run_stopped.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

#include "support/capture.h"
#include "support/files.h"

// A folder made once per fuzzing process under the system's temporary
// folder, removed when the process exits (an abort keeps it); the targets
// write their pattern files and pages there.
const temp_dir& scratch();

// For the lifetime of the object std::cin reads input and std::cout and
// std::cerr write into out and err; then the buffers, states and number
// formats the run changed are put back, so the next run starts as a fresh
// process would (the reader leaves std::cout in fixed-point notation).
class console_redirect {
public:
    console_redirect(std::istream& input, std::ostream& out, std::ostream& err);
    ~console_redirect();
    console_redirect(const console_redirect&) = delete;
    console_redirect& operator=(const console_redirect&) = delete;

private:
    stream_redirect in_;
    stream_redirect out_;
    stream_redirect err_;
};

// After a run the scratch folder dir holds exactly the files in expected,
// each with its bytes; an empty expected text means any bytes (a new file,
// checked apart). A file left or missing, or changed, is a violation.
void check_folder(const std::string& dir, const std::map<std::string, std::string>& expected);

// Reports a broken promise of the program and aborts, for libFuzzer to keep
// the input that caused it.
[[noreturn]] void violation(std::string_view what);
