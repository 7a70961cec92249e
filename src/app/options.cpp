#include "app/options.h"

#include <cmath>
#include <string_view>

#include "base/arguments.h"
#include "base/messages.h"
#include "fields/aperture.h"
#include "text/decimal.h"
#include "text/number_text.h"

namespace {

// What an option takes after it.
enum class takes { nothing, number, text, file_name, two_numbers };

// The usage error line of the text, filled with the option and its value.
std::string usage_error(const char* text, std::string_view option, std::string_view value = {}) {
    return messages::fill(messages::usage_error, {messages::fill(text, {option, value})});
}

// Reads "a,b" (each a whole decimal word) into first and second.
bool parse_number_pair(std::string_view text, double& first, double& second) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    return parse_decimal_word(text.substr(0, comma), first) && parse_decimal_word(text.substr(comma + 1), second);
}

// "F 12, H 2 and F 1.66667, H -8.33333": the parents a message names.
std::string parents_text(const std::vector<parent_paraboloid>& parents) {
    std::string text;
    for (const parent_paraboloid& p : parents) {
        if (!text.empty()) text += " and ";
        text += "F " + general_text(p.focal_wl) + ", H " + general_text(p.clearance_wl);
    }
    return text;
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
    std::string first_feed_option;   // the first of the offset dish's own options given
    const auto note_feed_option = [&first_feed_option](std::string_view name) {
        if (first_feed_option.empty()) first_feed_option = std::string(name);
    };
    // The lengths that may be given in metres or millimetres, and the
    // first option given in metres or millimetres.
    std::optional<given_length> dish, feed, surface_rms, strut_width, feed_position;
    std::string first_metric_option;
    bool offset_in_mm = false;  // --offset-mm or --offset-rim-mm
    std::optional<int> struts;
    bool flaws_given = false;  // an option that implies --fields
    bool beam_given = false;   // --beam itself, not implied by --beam-page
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
            name == "--feed-position-mm" || name == "--feed-tilt")
            kind = takes::number;
        else if (name == "--offset" || name == "--offset-rim" || name == "--offset-mm" || name == "--offset-rim-mm")
            kind = takes::two_numbers;
        else if (name == "--title")
            kind = takes::text;
        else if (name == "--csv" || name == "--offset-csv" || name == "--recover" || name == "--beam-page")
            kind = takes::file_name;
        else if (!(name == "-h" || name == "--help" || name == "--version" || name == "--quiet" || name == "--colour" ||
                   name == "--color" || name == "--mono" || name == "--fields" || name == "--noise" ||
                   name == "--e-plane-across" || name == "--beam"))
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
            else if (name == "--e-plane-across") {
                cl.offset.e_plane_across = true;
                note_feed_option(name);
            } else if (name == "--beam") {
                cl.fields = cl.field_options.beam = true;
                beam_given = true;
            } else
                cl.answers.colour = (name != "--mono");
            continue;
        }

        value = reader.value_of(arg);
        if (kind == takes::two_numbers) {
            double first = 0.0, second = 0.0;
            if (!value) return usage_error(messages::option_needs_two_numbers, name);
            if (!parse_number_pair(*value, first, second))
                return usage_error(messages::option_needs_two_numbers_not, name, *value);
            const bool rim = name.find("-rim") != std::string_view::npos;
            if (!rim && !(first > 0.0)) return usage_error(messages::option_needs_focal_length, name, *value);
            if (rim && !(second > first)) return usage_error(messages::option_needs_far_rim_farther, name, *value);
            const auto given = rim ? offset_request::dish_given::rim : offset_request::dish_given::parent;
            if (cl.offset.given != offset_request::dish_given::none && cl.offset.given != given)
                return usage_error(messages::option_excludes, name, cl.offset.option);
            cl.offset.given = given;
            cl.offset.option = std::string(name);
            cl.offset.first = first;
            cl.offset.second = second;
            offset_in_mm = metres_per_unit(name) != 0.0;
            if (offset_in_mm && first_metric_option.empty()) first_metric_option = name;
        } else if (kind == takes::number) {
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
            } else if (name == "--feed-tilt") {
                if (!(number >= 0.0 && number <= 180.0)) return usage_error(messages::option_needs_tilt, name, *value);
                cl.offset.tilt_deg = number;
                note_feed_option(name);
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
            if (name == "--offset-csv") {
                cl.offset.csv_name = std::string(*value);
                note_feed_option(name);
            } else if (name == "--csv" || name == "--recover") {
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
    // The offset block takes the place of the second table, and the noise
    // model's third table speaks of the second's half-angles.
    if (cl.offset.given != offset_request::dish_given::none) {
        if (cl.field_options.noise) return usage_error(messages::option_excludes, "--noise", cl.offset.option);
        if (f_over_d_given) return usage_error(messages::option_excludes, "--f-over-d", cl.offset.option);
        // The dish's flaws and the feed's position are those of the
        // symmetric dish's second table, which the block replaces.
        const std::string flaw = surface_rms     ? surface_rms->option
                                 : struts        ? std::string("--struts")
                                 : feed_position ? feed_position->option
                                                 : std::string();
        if (!flaw.empty()) return usage_error(messages::option_excludes, flaw, cl.offset.option);
        // The beam table and its columns are the symmetric dish's; the beam
        // page shows the offset dish's own beam instead.
        if (beam_given) return usage_error(messages::option_excludes, "--beam", cl.offset.option);
        cl.field_options.beam = false;
        cl.fields = true;
    } else if (!first_feed_option.empty()) {
        return usage_error(messages::option_needs_offset, first_feed_option);
    }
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
    if (offset_in_mm) {
        cl.offset.first = in_wavelengths({cl.offset.first, 0.001, cl.offset.option, ""}, lambda_m);
        cl.offset.second = in_wavelengths({cl.offset.second, 0.001, cl.offset.option, ""}, lambda_m);
    }
    return "";
}

namespace {

// The rim must be seen from the focus as a cone, neither shrunk to a line
// (a half-angle that shows as 0.00 degrees) nor reaching straight behind
// the focus (a rim angle that shows as 180.00), where the rays to the dish
// have no length left to compute.
std::string checked_geometry(const offset_request& request, const offset_geometry& g) {
    constexpr double least_half_angle_deg = 0.005;
    constexpr double most_rim_angle_deg = 179.995;
    if (g.half_angle_deg >= least_half_angle_deg && std::fabs(g.near_rim_deg) < most_rim_angle_deg &&
        std::fabs(g.far_rim_deg) < most_rim_angle_deg)
        return "";
    return usage_error(messages::offset_degenerate, request.option,
                       general_text(g.near_rim_deg) + " and " + general_text(g.far_rim_deg));
}

}  // namespace

std::string resolve_offset(const offset_request& request, double dish_wl, offset_geometry& g) {
    if (!(dish_wl > 0.0)) return usage_error(messages::offset_needs_dish, request.option, general_text(dish_wl));
    if (request.given == offset_request::dish_given::parent) {
        g = make_offset_geometry(dish_wl, request.first, request.second);
        return checked_geometry(request, g);
    }
    const rim_solution s = solve_rim_distances(dish_wl, request.first, request.second);
    switch (s.result) {
    case rim_solution::outcome::one:
        g = make_offset_geometry(dish_wl, s.dish.focal_wl, s.dish.clearance_wl);
        return checked_geometry(request, g);
    case rim_solution::outcome::none_offset:
        return usage_error(messages::rim_across_axis, request.option, parents_text(s.candidates));
    case rim_solution::outcome::impossible:
        break;
    }
    return usage_error(messages::rim_impossible, request.option, general_text(dish_wl));
}
