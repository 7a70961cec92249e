// The web page's way into the programs. Each call runs one whole program,
// exactly as its console entry point would, in this process: its files are
// on the in-memory file system that the page writes the user's files to,
// its standard input is a text the page gives, and its standard output and
// error are collected for the page to show. A fatal stop, which ends a
// console run, throws run_stopped here and ends only that run, so the page
// goes on with the next one.
//
// The page calls, for one run: web_clear_arguments, web_add_argument for
// argv[1] onwards, web_set_input, then web_run with the program's name;
// afterwards web_output_data/size and web_errors_data/size hold what it
// wrote. The programs' files are read and written by the page through the
// file system.
#include <emscripten/emscripten.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "base/stop.h"
#include "import/import_driver.h"
#include "nec/nec_driver.h"
#include "support/capture.h"
#include "text/number_text.h"

namespace {

using entry_point = int (*)(int, char*[]);

// The programs the page can run, by the name it gives in argv[0]: the
// console program and the two converters of simulators' outputs. This
// build's talvorin-import has no HDF5 library; the page tells an HDF5 file
// by its signature and does not hand it on.
struct program {
    const char* name;
    entry_point main;
};
const program programs[] = {
    {"talvorin", talvorin_main},
    {"talvorin-nec", talvorin_nec_main},
    {"talvorin-import", talvorin_import_main},
};

std::vector<std::string> arguments;
std::string input;
std::string output;
std::string errors;

// Runs main with argv[0] = name and the arguments set, on the console
// streams put aside for the run, so that every run starts with the streams
// as a fresh process has them.
int run_program(const char* name, entry_point main) {
    std::vector<std::string> args;
    args.emplace_back(name);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    int status = 1;
    {
        const stream_redirect in_redirect(std::cin, in.rdbuf());
        const stream_redirect out_redirect(std::cout, out.rdbuf());
        const stream_redirect err_redirect(std::cerr, err.rdbuf());
        try {
            status = main(static_cast<int>(args.size()), argv.data());
        } catch (const run_stopped&) {
            status = 1;
        } catch (const std::exception& failure) {
            // Not one of the program's stops (memory ran out): the run
            // failed, and the page says so.
            std::cerr << "Internal error: " << failure.what() << ". \n";
            status = 1;
        }
        std::cout.flush();
    }
    output = out.str();
    errors = err.str();
    return status;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_clear_arguments() { arguments.clear(); }

EMSCRIPTEN_KEEPALIVE void web_add_argument(const char* argument) { arguments.emplace_back(argument); }

// The standard input of the next run: size bytes at data.
EMSCRIPTEN_KEEPALIVE void web_set_input(const char* data, int size) {
    input.assign(data, static_cast<std::size_t>(size));
}

// Runs the program of that name; its exit status, or -1 for a name that is
// not one of the programs.
EMSCRIPTEN_KEEPALIVE int web_run(const char* name) {
    for (const program& p : programs)
        if (std::strcmp(p.name, name) == 0) return run_program(p.name, p.main);
    return -1;
}

EMSCRIPTEN_KEEPALIVE const char* web_output_data() { return output.data(); }
EMSCRIPTEN_KEEPALIVE int web_output_size() { return static_cast<int>(output.size()); }
EMSCRIPTEN_KEEPALIVE const char* web_errors_data() { return errors.data(); }
EMSCRIPTEN_KEEPALIVE int web_errors_size() { return static_cast<int>(errors.size()); }

}  // extern "C"

// Sets up the console streams as the console programs' entry points do, and
// the stop that ends one run instead of the process; the runtime stays
// alive for the page's calls.
int main() {
    std::ios::sync_with_stdio(false);
    std::cout.imbue(fast_number_locale());
    set_stop_handler(throw_run_stopped);
    return 0;
}
