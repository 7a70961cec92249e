#include "app/options.h"

#include <string_view>

#include "base/arguments.h"
#include "base/messages.h"
#include "fields/aperture.h"
#include "text/decimal.h"

namespace {

// What an option takes after it.
enum class takes { nothing, number, text, file_name };

// The usage error line of the text, filled with the option and its value.
std::string usage_error(const char* text, std::string_view option, std::string_view value = {}) {
    return messages::fill(messages::usage_error, {messages::fill(text, {option, value})});
}

// A length as given: its value, in wavelengths or (the option's "-m" or
// "-mm" form) in metres or millimetres, and the option that gave it.
struct given_length {
    double value = 0.0;
    double metres_per_unit = 0.0;  // 0: wavelengths
    std::string option;
    std::string text;  // the value as given
};

// The wavelength in metres is this over the frequency in MHz.
constexpr double speed_of_light_m_per_us = 299.792458;

// The length in wavelengths, for the wavelength lambda_m in metres: M / lambda,
// the one division, so that a length in metres gives the number that its
// quotient typed in full would.
double in_wavelengths(const given_length& length, double lambda_m) {
    if (length.metres_per_unit == 0.0) return length.value;
    if (length.metres_per_unit == 1.0) return length.value / lambda_m;
    return length.value * length.metres_per_unit / lambda_m;
}

// The metres in one unit of an option's value: 1 for "-m", 0.001 for "-mm",
// 0 for wavelengths.
double metres_per_unit(std::string_view name) {
    if (name.size() > 3 && name.substr(name.size() - 3) == "-mm") return 0.001;
    if (name.size() > 2 && name.substr(name.size() - 2) == "-m") return 1.0;
    return 0.0;
}

}  // namespace

std::string parse_command_line(int argc, char* argv[], command_line& cl) {
    argument_reader reader(argc, argv);
    argument_reader::argument arg;
    bool f_over_d_given = false;
    std::string first_scene_option;  // the first of the noise model's own options given
    // The lengths that may be given in metres or millimetres, and the
    // first option given in metres or millimetres.
    std::optional<given_length> dish, feed, surface_rms, strut_width, feed_position;
    std::string first_metric_option;
    std::optional<int> struts;
    bool flaws_given = false;  // an option that implies --fields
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
            name == "--sky-k" || name == "--ground-k" || name == "--receiver-k" || name == "--frequency" ||
            name == "--dish-m" || name == "--feed-m" || name == "--surface-rms" || name == "--surface-rms-mm" ||
            name == "--struts" || name == "--strut-width" || name == "--strut-width-mm" || name == "--feed-position" ||
            name == "--feed-position-mm")
            kind = takes::number;
        else if (name == "--title")
            kind = takes::text;
        else if (name == "--csv" || name == "--recover" || name == "--beam-page")
            kind = takes::file_name;
        else if (!(name == "-h" || name == "--help" || name == "--version" || name == "--quiet" || name == "--colour" ||
                   name == "--color" || name == "--mono" || name == "--fields" || name == "--noise" ||
                   name == "--beam"))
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
            else if (name == "--beam")
                cl.fields = cl.field_options.beam = true;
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
            const given_length length{number, metres_per_unit(name), std::string(name), std::string(*value)};
            if (length.metres_per_unit != 0.0 && first_metric_option.empty()) first_metric_option = name;
            if (name == "--dish" || name == "--dish-m") {
                if (length.metres_per_unit != 0.0 && !(number > 0.0))
                    return usage_error(messages::option_needs_positive, name, *value);
                dish = length;
            } else if (name == "--feed" || name == "--feed-m") {
                if (length.metres_per_unit != 0.0 && !(number >= 0.0))
                    return usage_error(messages::option_needs_not_negative, name, *value);
                feed = length;
            } else if (name == "--frequency") {
                if (!(number > 0.0)) return usage_error(messages::option_needs_positive, name, *value);
                cl.frequency_mhz = number;
            } else if (name == "--surface-rms" || name == "--surface-rms-mm") {
                if (!(number >= 0.0)) return usage_error(messages::option_needs_not_negative, name, *value);
                surface_rms = length;
                flaws_given = true;
            } else if (name == "--struts") {
                if (!(number >= 1.0 && number <= 16.0 && number == static_cast<double>(static_cast<int>(number))))
                    return usage_error(messages::option_needs_strut_count, name, *value);
                struts = static_cast<int>(number);
                flaws_given = true;
            } else if (name == "--strut-width" || name == "--strut-width-mm") {
                if (!(number > 0.0)) return usage_error(messages::option_needs_strut_width, name, *value);
                strut_width = length;
                flaws_given = true;
            } else if (name == "--feed-position" || name == "--feed-position-mm") {
                feed_position = length;
                flaws_given = true;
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
                if (!(number >= 0.0)) return usage_error(messages::option_needs_not_negative, name, *value);
                (name == "--sky-k" ? scene.sky_k : name == "--ground-k" ? scene.ground_k : scene.receiver_k) = number;
                if (name == "--receiver-k") cl.field_options.receiver_given = true;
                first_scene_option = first_scene_option.empty() ? std::string(name) : first_scene_option;
            }
        } else if (kind == takes::text) {
            if (!value) return usage_error(messages::option_needs_title, name);
            cl.answers.title = std::string(*value);  // an empty title is a title
        } else {
            if (!value || value->empty()) return usage_error(messages::option_needs_file_name, name);
            if (name == "--csv" || name == "--recover") {
                (name == "--recover" ? cl.recover : cl.csv_name) = std::string(*value);
            } else {
                cl.beam_page_name = std::string(*value);
                cl.fields = cl.field_options.beam = true;
            }
        }
    }
    if (cl.recover && cl.other_than_recover) return usage_error(messages::recover_alone, "--recover");
    // The dish's flaws and the feed's position belong to the field analysis.
    if (flaws_given) cl.fields = true;
    // Options that would change nothing without the analysis they belong to.
    if (f_over_d_given && !cl.fields) return usage_error(messages::option_needs_fields, "--f-over-d");
    if (!first_scene_option.empty() && !cl.field_options.noise)
        return usage_error(messages::option_needs_noise, first_scene_option);
    if (!first_metric_option.empty() && !cl.frequency_mhz)
        return usage_error(messages::option_needs_option, first_metric_option, "--frequency");
    if (struts && !strut_width)
        return usage_error(messages::option_needs_option, "--struts", "--strut-width or --strut-width-mm");
    if (strut_width && !struts) return usage_error(messages::option_needs_option, strut_width->option, "--struts");

    // Every length in wavelengths.
    const double lambda_m = cl.frequency_mhz ? speed_of_light_m_per_us / *cl.frequency_mhz : 0.0;
    if (cl.frequency_mhz) cl.field_options.wavelength_m = lambda_m;
    if (dish) cl.answers.dish_dia = in_wavelengths(*dish, lambda_m);
    if (feed) cl.answers.feed_dia = in_wavelengths(*feed, lambda_m);
    dish_flaws& flaws = cl.field_options.flaws;
    if (surface_rms) flaws.surface_rms_wl = in_wavelengths(*surface_rms, lambda_m);
    if (struts) {
        flaws.struts = *struts;
        flaws.strut_width_wl = in_wavelengths(*strut_width, lambda_m);
        // A strip as wide as the dish's radius would hide it all; the dish
        // diameter, when it is still to be asked, is checked once it is.
        cl.strut_width_error = usage_error(messages::option_needs_strut_width, strut_width->option, strut_width->text);
        if (cl.answers.dish_dia && !strut_fits(flaws, *cl.answers.dish_dia)) return cl.strut_width_error;
    }
    if (feed_position) cl.field_options.feed_position_wl = in_wavelengths(*feed_position, lambda_m);
    return "";
}
