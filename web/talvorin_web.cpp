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
// wrote, and web_messages_data/size the catalogue's name of each line of
// its standard error, with the values in the message's places (JSON: one
// {"name", "values"} a line; name "" for a line the catalogue does not
// hold), by which the page finds the control a message belongs to. The
// programs' files are read and written by the page through the file
// system.
#include <emscripten/emscripten.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "base/messages.h"
#include "base/stop.h"
#include "convert/converter.h"
#include "support/capture.h"
#include "text/number_text.h"

namespace {

using entry_point = int (*)(int, char*[]);

// The programs the page can run, by the name it gives in argv[0].
// A converter of other simulators' outputs is added here with its entry
// point, and the page lists its name beside talvorin-nec.
struct program {
    const char* name;
    entry_point main;
};
const program programs[] = {
    {"talvorin", talvorin_main},
    {"talvorin-nec", talvorin_nec_main},
};

std::vector<std::string> arguments;
std::string input;
std::string output;
std::string errors;
std::string error_messages;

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
// that frames another message (a usage error, a converter's error or
// warning) is named by the message it frames.
std::string describe_line(const std::string& line) {
    std::vector<std::string> values;
    const messages::message* message = messages::message_of_line(line, &values);
    for (;;) {
        std::size_t inner = values.size();
        if (message == &messages::usage_error) inner = 0;
        if (message == &messages::converter_usage_error || message == &messages::converter_warning) inner = 1;
        if (message == &messages::converter_error) inner = 2;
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
    error_messages = describe_lines(errors);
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
EMSCRIPTEN_KEEPALIVE const char* web_messages_data() { return error_messages.data(); }
EMSCRIPTEN_KEEPALIVE int web_messages_size() { return static_cast<int>(error_messages.size()); }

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
