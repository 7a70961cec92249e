// The command-line grammar of the three programs, read in one place: every
// argument that begins with '-' and is more than that one character is an
// option, before or between the names, until "--", after which every
// argument is a name. A lone "-" is a name (of a file called "-": no
// program reads the standard input in place of a file). An option that
// begins with "--" may carry its value after '=' ("--floor=30"); otherwise
// an option that takes a value takes the next argument, whatever it looks
// like ("--dish -5" is a negative diameter).
#pragma once

#include <optional>
#include <string_view>

class argument_reader {
public:
    argument_reader(int argc, char* argv[]) : argc_(argc), argv_(argv) {}

    // One argument: a name, or an option with the value it carries after
    // '=', if any.
    struct argument {
        bool is_option = false;
        std::string_view text;   // the name, or the option without "=value"
        std::string_view whole;  // the argument as given
        std::optional<std::string_view> value;
    };

    // The next argument; false after the last.
    bool next(argument& arg);

    // The value of the option just read that takes one: the value it
    // carries, or else the next argument, taken; none at the end.
    std::optional<std::string_view> value_of(const argument& option);

private:
    int argc_;
    char** argv_;
    int index_ = 1;
    bool options_ended_ = false;
};
