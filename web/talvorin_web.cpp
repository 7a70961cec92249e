// The web page's way into the programs. Each call runs one whole program,
// exactly as its console entry point would, in this process: its files are
// on the in-memory file system that the page writes the user's files to,
// its standard input is a text the page gives, and its standard output and
// error are collected for the page to show. A fatal stop, which ends a
// console run, throws run_stopped here and ends only that run, so the page
// goes on with the next one.
//
// The page makes its session once (web_session_new), then calls, for one
// run: web_clear_arguments, web_add_argument for argv[1] onwards,
// web_set_input, then web_run with the program's name; afterwards
// web_output_data/size and web_errors_data/size hold what it wrote, and
// web_messages_data/size the catalogue's name of each line of its standard
// error, with the values in the message's places (JSON: one {"name",
// "values"} a line; name "" for a line the catalogue does not hold), by
// which the page finds the control a message belongs to. Each takes the
// session. The programs' files are read and written by the page through
// the file system.
#include <emscripten/emscripten.h>

#include <cstring>
#include <exception>
#include <ios>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "base/console_streams.h"
#include "base/messages.h"
#include "base/stop.h"
#include "convert/converter.h"
#include "numeric/elementary.h"

namespace {

// What the page keeps from one run to the next: the next run's arguments
// and standard input, what the last run wrote, and the elementary
// functions' results, which the page's runs on the same files ask for
// again.
struct session {
    std::vector<std::string> arguments;
    std::string input;
    std::string output;
    std::string errors;
    std::string error_messages;  // the errors' lines described (describe_lines)
    elementary::memo memo;
};

using entry_point = int (*)(int, char*[], const console_streams&, session&);

int talvorin_on(int argc, char* argv[], const console_streams& console, session& s) {
    return talvorin_main(argc, argv, console, &s.memo);
}

int nec_on(int argc, char* argv[], const console_streams& console, session&) {
    return talvorin_nec_main(argc, argv, console);
}

int import_on(int argc, char* argv[], const console_streams& console, session&) {
    return talvorin_import_main(argc, argv, console);
}

// text as a JSON string.
std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The catalogue's entry of one line and the values in its places. A line
// that frames another message (messages::framed_place: a usage error, a
// converter's error or warning) is named by the message it frames.
std::string describe_line(const std::string& line) {
    std::vector<std::string> values;
    const messages::message* message = messages::message_of_line(line, &values);
    for (;;) {
        const std::size_t inner = messages::framed_place(message);
        if (inner >= values.size()) break;
        std::vector<std::string> inner_values;
        const messages::message* framed = messages::message_of_line(values[inner], &inner_values);
        if (framed == nullptr) break;
        message = framed;
        values = inner_values;
    }
    std::string out = "{\"name\":" + json_string(message == nullptr ? "" : message->name) + ",\"values\":[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i > 0 ? "," : "") + json_string(values[i]);
    return out + "]}";
}

// Every line of text, described.
std::string describe_lines(const std::string& text) {
    std::string out = "[";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        out += (start > 0 ? "," : "") + describe_line(text.substr(start, end - start));
        start = end;
    }
    return out + "]";
}

// The programs the page can run, by the name it gives in argv[0]: the
// console program and the two converters of simulators' outputs. This
// build's talvorin-import has no HDF5 library; the page tells an HDF5 file
// by its signature and does not hand it on.
struct program {
    const char* name;
    entry_point main;
};
const program programs[] = {
    {"talvorin", talvorin_on},
    {"talvorin-nec", nec_on},
    {"talvorin-import", import_on},
};

// Runs main with argv[0] = name and the session's arguments, on console
// streams of the run's own, so that every run starts with the streams as a
// fresh process has them.
int run_program(session& s, const char* name, entry_point main) {
    std::vector<std::string> args;
    args.emplace_back(name);
    args.insert(args.end(), s.arguments.begin(), s.arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::istringstream in(s.input);
    std::ostringstream out;
    std::ostringstream err;
    int status = 1;
    // Standard input is tied to standard output, as in a process.
    in.tie(&out);
    try {
        status = main(static_cast<int>(args.size()), argv.data(), {in, out, err}, s);
    } catch (const run_stopped&) {
        status = 1;
    } catch (const std::exception& failure) {
        // Not one of the program's stops (memory ran out): the run
        // failed, and the page says so.
        err << "Internal error: " << failure.what() << ". \n";
        status = 1;
    }
    s.output = out.str();
    s.errors = err.str();
    s.error_messages = describe_lines(s.errors);
    return status;
}

}  // namespace

extern "C" {

// The page's session, made once when the page starts and kept while it is
// open.
EMSCRIPTEN_KEEPALIVE session* web_session_new() { return new session; }

EMSCRIPTEN_KEEPALIVE void web_clear_arguments(session* s) { s->arguments.clear(); }

EMSCRIPTEN_KEEPALIVE void web_add_argument(session* s, const char* argument) { s->arguments.emplace_back(argument); }

// The standard input of the next run: size bytes at data.
EMSCRIPTEN_KEEPALIVE void web_set_input(session* s, const char* data, int size) {
    s->input.assign(data, static_cast<std::size_t>(size));
}

// Runs the program of that name; its exit status, or -1 for a name that is
// not one of the programs.
EMSCRIPTEN_KEEPALIVE int web_run(session* s, const char* name) {
    for (const program& p : programs)
        if (std::strcmp(p.name, name) == 0) return run_program(*s, p.name, p.main);
    return -1;
}

EMSCRIPTEN_KEEPALIVE const char* web_output_data(const session* s) { return s->output.data(); }
EMSCRIPTEN_KEEPALIVE int web_output_size(const session* s) { return static_cast<int>(s->output.size()); }
EMSCRIPTEN_KEEPALIVE const char* web_errors_data(const session* s) { return s->errors.data(); }
EMSCRIPTEN_KEEPALIVE int web_errors_size(const session* s) { return static_cast<int>(s->errors.size()); }
EMSCRIPTEN_KEEPALIVE const char* web_messages_data(const session* s) { return s->error_messages.data(); }
EMSCRIPTEN_KEEPALIVE int web_messages_size(const session* s) { return static_cast<int>(s->error_messages.size()); }

}  // extern "C"

// Sets up the console streams as the console programs' entry points do, and
// the stop that ends one run instead of the process; the runtime stays
// alive for the page's calls.
int main() {
    std::ios::sync_with_stdio(false);
    set_stop_handler(throw_run_stopped);
    return 0;
}
