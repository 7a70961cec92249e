#include "app/options.h"

#include <string_view>

#include "base/messages.h"
#include "text/decimal.h"

namespace {

// What an option takes after it.
enum class takes { nothing, number, text, file_name };

// The usage error line of the text, filled with the option and its value.
std::string usage_error(const char* text, std::string_view option, std::string_view value = {}) {
    return messages::fill(messages::usage_error, {messages::fill(text, {option, value})});
}

}  // namespace

std::string parse_command_line(int argc, char* argv[], command_line& cl) {
    bool options_ended = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view arg = argv[index];
        if (options_ended || arg.empty() || arg[0] != '-') {
            cl.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }

        // The option's name and, in the --name=value form, its value.
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = arg.substr(equals + 1);

        takes kind = takes::nothing;
        if (name == "--dish" || name == "--feed")
            kind = takes::number;
        else if (name == "--title")
            kind = takes::text;
        else if (name == "--csv")
            kind = takes::file_name;
        else if (!(name == "-h" || name == "--help" || name == "--version" || name == "--quiet" || name == "--colour" ||
                   name == "--color" || name == "--mono"))
            return usage_error(messages::unknown_option, arg);

        if (kind == takes::nothing) {
            if (value) return usage_error(messages::option_takes_no_value, name);
            if (name == "-h" || name == "--help")
                cl.help = true;
            else if (name == "--version")
                cl.version = true;
            else if (name == "--quiet")
                cl.quiet = true;
            else
                cl.answers.colour = (name != "--mono");
            continue;
        }

        // The value is the rest of the argument after '=', or the next
        // argument, whatever it looks like (--dish -5 is a negative diameter).
        if (!value && index + 1 < argc) value = std::string_view(argv[++index]);
        if (kind == takes::number) {
            double number = 0.0;
            if (!value) return usage_error(messages::option_needs_number, name);
            if (!parse_decimal_word(*value, number))
                return usage_error(messages::option_needs_number_not, name, *value);
            (name == "--dish" ? cl.answers.dish_dia : cl.answers.feed_dia) = number;
        } else if (kind == takes::text) {
            if (!value) return usage_error(messages::option_needs_title, name);
            cl.answers.title = std::string(*value);  // an empty title is a title
        } else {
            if (!value || value->empty()) return usage_error(messages::option_needs_file_name, name);
            cl.csv_name = std::string(*value);
        }
    }
    return "";
}
