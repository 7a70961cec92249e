#include "app/options.h"

#include <string_view>

#include "base/arguments.h"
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
    argument_reader reader(argc, argv);
    argument_reader::argument arg;
    bool f_over_d_given = false;
    std::string first_scene_option;  // the first of the noise model's own options given
    while (reader.next(arg)) {
        if (!arg.is_option) {
            cl.other_than_recover = true;
            cl.files.emplace_back(arg.text);
            continue;
        }
        const std::string_view name = arg.text;
        std::optional<std::string_view> value = arg.value;

        takes kind = takes::nothing;
        if (name == "--dish" || name == "--feed" || name == "--f-over-d" || name == "--elevation" ||
            name == "--sky-k" || name == "--ground-k" || name == "--receiver-k")
            kind = takes::number;
        else if (name == "--title")
            kind = takes::text;
        else if (name == "--csv" || name == "--recover")
            kind = takes::file_name;
        else if (!(name == "-h" || name == "--help" || name == "--version" || name == "--quiet" || name == "--colour" ||
                   name == "--color" || name == "--mono" || name == "--fields" || name == "--noise"))
            return usage_error(messages::unknown_option, arg.whole);

        if (name != "--recover") cl.other_than_recover = true;
        if (kind == takes::nothing) {
            if (value) return usage_error(messages::option_takes_no_value, name);
            if (name == "-h" || name == "--help")
                cl.help = true;
            else if (name == "--version")
                cl.version = true;
            else if (name == "--quiet")
                cl.quiet = true;
            else if (name == "--fields")
                cl.fields = true;
            else if (name == "--noise")
                cl.fields = cl.field_options.noise = true;
            else
                cl.answers.colour = (name != "--mono");
            continue;
        }

        value = reader.value_of(arg);
        if (kind == takes::number) {
            double number = 0.0;
            if (!value) return usage_error(messages::option_needs_number, name);
            if (!parse_decimal_word(*value, number))
                return usage_error(messages::option_needs_number_not, name, *value);
            noise_scene& scene = cl.field_options.scene;
            if (name == "--dish") {
                cl.answers.dish_dia = number;
            } else if (name == "--feed") {
                cl.answers.feed_dia = number;
            } else if (name == "--f-over-d") {
                if (!(number > 0.0)) return usage_error(messages::option_needs_positive, name, *value);
                cl.field_options.f_over_d = number;
                f_over_d_given = true;
            } else if (name == "--elevation") {
                if (!(number >= 0.0 && number <= 90.0))
                    return usage_error(messages::option_needs_elevation, name, *value);
                scene.elevation_deg = number;
                first_scene_option = first_scene_option.empty() ? std::string(name) : first_scene_option;
            } else {
                if (!(number >= 0.0)) return usage_error(messages::option_needs_temperature, name, *value);
                (name == "--sky-k" ? scene.sky_k : name == "--ground-k" ? scene.ground_k : scene.receiver_k) = number;
                first_scene_option = first_scene_option.empty() ? std::string(name) : first_scene_option;
            }
        } else if (kind == takes::text) {
            if (!value) return usage_error(messages::option_needs_title, name);
            cl.answers.title = std::string(*value);  // an empty title is a title
        } else {
            if (!value || value->empty()) return usage_error(messages::option_needs_file_name, name);
            (name == "--recover" ? cl.recover : cl.csv_name) = std::string(*value);
        }
    }
    if (cl.recover && cl.other_than_recover) return usage_error(messages::recover_alone, "--recover");
    // Options that would change nothing without the analysis they belong to.
    if (f_over_d_given && !cl.fields) return usage_error(messages::option_needs_fields, "--f-over-d");
    if (!first_scene_option.empty() && !cl.field_options.noise)
        return usage_error(messages::option_needs_noise, first_scene_option);
    return "";
}
