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
#include "base/console_streams.h"
#include "base/stop.h"
#include "nec/nec_driver.h"

namespace {

using entry_point = int (*)(int, char*[], const console_streams&);

// talvorin-nec's driver reads and writes the process's console streams:
// for its run they are pointed at the run's, and given back afterwards
// with the format, the state and the buffer they had.
class process_streams_pointed_at {
public:
    explicit process_streams_pointed_at(const console_streams& console)
        : in_(std::cin, console.in.rdbuf()),
          out_(std::cout, console.out.rdbuf()),
          err_(std::cerr, console.err.rdbuf()) {}

private:
    class kept {
    public:
        kept(std::ios& stream, std::streambuf* buffer)
            : stream_(stream), saved_(nullptr), buffer_(stream.rdbuf(buffer)) {
            saved_.copyfmt(stream);
            saved_.clear(stream.rdstate());
            stream.clear();
        }
        ~kept() {
            stream_.rdbuf(buffer_);
            stream_.copyfmt(saved_);
            stream_.clear(saved_.rdstate());
        }
        kept(const kept&) = delete;
        kept& operator=(const kept&) = delete;

    private:
        std::ios& stream_;
        std::ios saved_;
        std::streambuf* buffer_;
    };
    kept in_;
    kept out_;
    kept err_;
};

int nec_on(int argc, char* argv[], const console_streams& console) {
    const process_streams_pointed_at pointed(console);
    const int status = talvorin_nec_main(argc, argv);
    std::cout.flush();
    return status;
}

// The programs the page can run, by the name it gives in argv[0].
struct program {
    const char* name;
    entry_point main;
};
const program programs[] = {
    {"talvorin", talvorin_main},
    {"talvorin-nec", nec_on},
};

std::vector<std::string> arguments;
std::string input;
std::string output;
std::string errors;

// Runs main with argv[0] = name and the arguments set, on console streams
// of the run's own, so that every run starts with the streams as a fresh
// process has them.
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
    // Standard input is tied to standard output, as in a process.
    in.tie(&out);
    try {
        status = main(static_cast<int>(args.size()), argv.data(), {in, out, err});
    } catch (const run_stopped&) {
        status = 1;
    } catch (const std::exception& failure) {
        // Not one of the program's stops (memory ran out): the run
        // failed, and the page says so.
        err << "Internal error: " << failure.what() << ". \n";
        status = 1;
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
    set_stop_handler(throw_run_stopped);
    return 0;
}
