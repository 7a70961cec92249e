// What the fuzz targets need: a scratch folder and a way to fail loudly.
// Each installs, at start-up, the stop handler that turns a fatal stop into
// run_stopped.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

#include "support/files.h"

// A folder made once per fuzzing process under the system's temporary
// folder, removed when the process exits (an abort keeps it); the targets
// write their pattern files and pages there.
const temp_dir& scratch();

// After a run the scratch folder dir holds exactly the files in expected,
// each with its bytes; an empty expected text means any bytes (a new file,
// checked apart). A file left or missing, or changed, is a violation.
void check_folder(const std::string& dir, const std::map<std::string, std::string>& expected);

// Reports a broken promise of the program and aborts, for libFuzzer to keep
// the input that caused it.
[[noreturn]] void violation(std::string_view what);
