// Every message text of talvorin, in one place. A text with "{}" takes the
// values that fill() puts there, in order; each text carries its own line
// end. The manual page lists every one (a test checks it against all_texts).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace messages {

// The text with each "{}" replaced by the next of values; a "{}" with no
// value left stays as it is.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values);

// The command line: a usage error is one line, the text of what is wrong
// in it.
inline constexpr const char usage_error[] = "talvorin: {} Try 'talvorin --help'.\n";
inline constexpr const char unknown_option[] = "unknown option '{}'.";
inline constexpr const char option_takes_no_value[] = "option '{}' takes no value.";
inline constexpr const char option_needs_number[] = "option '{}' needs a number.";
inline constexpr const char option_needs_number_not[] = "option '{}' needs a number, not '{}'.";
inline constexpr const char option_needs_title[] = "option '{}' needs a title.";
inline constexpr const char option_needs_file_name[] = "option '{}' needs a file name.";
inline constexpr const char option_needs_fields[] = "option '{}' needs --fields.";
inline constexpr const char option_needs_noise[] = "option '{}' needs --noise.";
inline constexpr const char option_needs_positive[] = "option '{}' needs a number above 0, not '{}'.";
inline constexpr const char option_needs_elevation[] = "option '{}' needs a number from 0 to 90, not '{}'.";
inline constexpr const char option_needs_not_negative[] = "option '{}' needs a number not below 0, not '{}'.";
// An option that needs another: its name, and the other's.
inline constexpr const char option_needs_option[] = "option '{}' needs {}.";
inline constexpr const char option_needs_strut_count[] = "option '{}' needs a whole number from 1 to 16, not '{}'.";
inline constexpr const char option_needs_strut_width[] =
    "option '{}' needs a number above 0 and below the dish's radius, not '{}'.";
inline constexpr const char option_needs_two_numbers[] = "option '{}' needs two numbers separated by a comma.";
inline constexpr const char option_needs_two_numbers_not[] =
    "option '{}' needs two numbers separated by a comma, not '{}'.";
inline constexpr const char option_needs_focal_length[] = "option '{}' needs a focal length above 0, not '{}'.";
inline constexpr const char option_needs_far_rim_farther[] =
    "option '{}' needs the far rim's distance above the near rim's, not '{}'.";
inline constexpr const char option_needs_tilt[] = "option '{}' needs a number from 0 to 180, not '{}'.";
inline constexpr const char option_needs_offset[] = "option '{}' needs --offset or --offset-rim.";
inline constexpr const char option_excludes[] = "option '{}' cannot be given with '{}'.";
// The offset dish's diameter is the dish-diameter answer, so these come once
// it is known: before anything is written when --dish gives it.
inline constexpr const char offset_needs_dish[] = "option '{}' needs a dish diameter above 0, not {} wavelengths.";
inline constexpr const char rim_across_axis[] =
    "option '{}': every paraboloid with these rim distances reaches across its axis ({}); give --offset F,H.";
inline constexpr const char offset_degenerate[] =
    "option '{}' gives a dish that the focus sees as a point or from behind (its rim at {} degrees from the "
    "parent axis); check its numbers.";
inline constexpr const char rim_impossible[] =
    "option '{}': no paraboloid has a rim {} wavelengths wide at these distances; give --offset F,H.";

// The dialogue.
inline constexpr const char files_specified[] = "{} files specified \n";
inline constexpr const char stdin_unreadable[] = "Standard input: {}. \n";
inline constexpr const char stdin_line_too_long[] = "Standard input: line {} is longer than {} bytes: no answer is. \n";
inline constexpr const char no_dish_diameter[] = "No dish diameter given: the input ended. \n";
inline constexpr const char unreadable_dish_diameter[] =
    "Cannot read the dish diameter from \"{}\": give a number of wavelengths, such as 10.5. \n";
inline constexpr const char no_feed_diameter[] = "No feed diameter given: the input ended. \n";
inline constexpr const char unreadable_feed_diameter[] =
    "Cannot read the feed diameter from \"{}\": give a number of wavelengths, such as 1.2. \n";
inline constexpr const char dish_not_positive[] =
    "Warning: a dish diameter of {} wavelengths cannot be right; it must be positive. \n";
inline constexpr const char feed_negative[] =
    "Warning: a feed diameter of {} wavelengths cannot be right; it must not be negative. \n";
inline constexpr const char feed_as_wide_as_dish[] =
    "Warning: the feed ({} wavelengths) is as wide as the dish ({} wavelengths) or wider, so it blocks the whole "
    "dish. \n";

// The pattern files.
inline constexpr const char cannot_open_input[] = "Cannot open input file. \n";
inline constexpr const char no_e_plane_name[] = "No E-plane file name given: the input ended. \n";
inline constexpr const char no_h_plane_name[] = "No H-plane file name given: the input ended. \n";
inline constexpr const char empty_e_plane_name[] = "The E-plane file name is empty. \n";
inline constexpr const char empty_h_plane_name[] = "The H-plane file name is empty. \n";
inline constexpr const char input_unopenable[] = "Input file {}: {}. \n";
// A read that failed part way, with input_unopenable after it.
inline constexpr const char cannot_read_input[] = "Cannot read input file. \n";
// A data line refused: what is wrong, the line number, the file.
inline constexpr const char refused_line[] = "{} at line {} of input file {}. \n";
inline constexpr const char too_many_points[] = "More than 181 data points";
inline constexpr const char not_a_text_file[] = "Not a text file: a NUL byte";
inline constexpr const char unreadable_point[] = "Cannot read angle and dB";
inline constexpr const char angle_above_360[] = "Angle above 360 degrees";
inline constexpr const char angle_not_ascending[] = "Angle not greater than the one before";
inline constexpr const char level_too_high[] = "Level more than 340 dB above the maximum";
inline constexpr const char too_few_points[] = "Fewer than two data points in input file {}. \n";
inline constexpr const char starts_above_zero[] =
    "Warning: input file {} starts at {} degrees; the pattern from 0 degrees to there is extrapolated. \n";
inline constexpr const char ends_in_radians[] =
    "Warning: input file {} ends at {} degrees; are its angles in radians? They must be in degrees. \n";
inline constexpr const char ends_below_180[] =
    "Warning: input file {} ends at {} degrees; the pattern from there to 180 degrees is extrapolated, and the "
    "spillover depends on it. \n";
inline constexpr const char negative_level[] =
    "Warning: input file {} has a level of {} dB at line {}; levels are dB below the maximum, so they are not "
    "negative. Is their sign reversed? \n";
inline constexpr const char no_zero_db_level[] =
    "Warning: no level in input file {} is 0 dB (the smallest is {} dB); the edge illumination is measured from 0 "
    "dB. \n";
inline constexpr const char signed_lines[] =
    "Warning: input file {} has {} lines such as line {} that start with a sign; they are read as text, since "
    "angles are degrees off the axis, from 0 up. \n";
inline constexpr const char partial_phase[] =
    "Warning: input file {} has a phase on only {} of its {} data lines (none on line {}); it is read as a file "
    "without phase. \n";

// The resampling and the integration.
inline constexpr const char too_few_spline_points[] = " Too few points in pattern file: at least 2 needed\n";
inline constexpr const char bad_spline_bracket[] = "Bad xa input to routine splint\n";
inline constexpr const char bogus_interpolation[] = " Bogus interpolation at {}degrees\n";
inline constexpr const char not_resampled[] = "Pattern of input file {} cannot be resampled at {} degrees. \n";
inline constexpr const char too_far_above_to_draw[] =
    "Pattern of input file {} too far above the maximum to draw at {} degrees. \n";
inline constexpr const char illegal_log[] = " illegal log()";
inline constexpr const char too_weak_to_integrate[] = " Feed pattern too weak to integrate at {} degrees\n";

// The output files.
inline constexpr const char output_is_input[] = "Output file {} is one of the input files; give another name. \n";
inline constexpr const char cannot_open_output[] = "Cannot open output file. \n";
inline constexpr const char no_output_name[] = "No output file name given: the input ended. \n";
inline constexpr const char empty_output_name[] = "The output file name is empty. \n";
inline constexpr const char image_ending_as_eps[] =
    "Warning: {}: the page is written as Encapsulated PostScript; name it .eps, .pdf or .svg for another format. \n";
inline constexpr const char output_unopenable[] = "Output file {}: {}. \n";
inline constexpr const char cannot_write_output[] = "Cannot write output file. \n";
// The line after "Cannot write output file.": which file, and the system's
// reason.
inline constexpr const char output_unwritable[] = "Output file {}: {}. \n";
inline constexpr const char csv_is_input[] = "CSV file {} is one of the input files; give another name. \n";
inline constexpr const char csv_is_output[] = "CSV file {} is the output file; give another name. \n";
inline constexpr const char csv_is_csv[] = "CSV file {} is the other CSV file; give another name. \n";
inline constexpr const char csv_unopenable[] = "Cannot open CSV file {}: {}. \n";
// Writing the CSV file, or putting it in place, failed: its name and the
// system's reason.
inline constexpr const char cannot_write_csv[] = "Cannot write CSV file {}: {}. \n";
inline constexpr const char cannot_write_stdout[] = "Cannot write standard output. \n";
// After the files are in: the old version kept beside one as a second name
// could not be removed (the file, the kept name, the system's reason).
inline constexpr const char old_version_left[] =
    "Warning: {}: its old version, kept as {}, could not be removed ({}); the next run in its folder removes it. \n";

// --recover FOLDER.
inline constexpr const char recover_alone[] = "option '{}' takes no other options or file names.";
inline constexpr const char recovered_new[] = "{}: the files of an interrupted run are put in whole: {}. \n";
inline constexpr const char recovered_old[] = "{}: the files of an interrupted run are back as they were: {}. \n";
inline constexpr const char nothing_to_recover[] = "{}: no interrupted run to recover. \n";
inline constexpr const char cannot_recover[] = "Cannot recover {}: {}. \n";

// Every text above, for the check against the manual page.
inline constexpr const char* const all_texts[] = {
    usage_error,
    unknown_option,
    option_takes_no_value,
    option_needs_number,
    option_needs_number_not,
    option_needs_title,
    option_needs_file_name,
    option_needs_fields,
    option_needs_noise,
    option_needs_positive,
    option_needs_elevation,
    option_needs_not_negative,
    option_needs_option,
    option_needs_strut_count,
    option_needs_strut_width,
    option_needs_two_numbers,
    option_needs_two_numbers_not,
    option_needs_focal_length,
    option_needs_far_rim_farther,
    option_needs_tilt,
    option_needs_offset,
    option_excludes,
    offset_needs_dish,
    rim_across_axis,
    rim_impossible,
    offset_degenerate,
    files_specified,
    stdin_unreadable,
    stdin_line_too_long,
    no_dish_diameter,
    unreadable_dish_diameter,
    no_feed_diameter,
    unreadable_feed_diameter,
    dish_not_positive,
    feed_negative,
    feed_as_wide_as_dish,
    cannot_open_input,
    no_e_plane_name,
    no_h_plane_name,
    empty_e_plane_name,
    empty_h_plane_name,
    input_unopenable,
    cannot_read_input,
    refused_line,
    too_many_points,
    not_a_text_file,
    unreadable_point,
    angle_above_360,
    angle_not_ascending,
    level_too_high,
    too_few_points,
    starts_above_zero,
    ends_in_radians,
    ends_below_180,
    negative_level,
    no_zero_db_level,
    signed_lines,
    partial_phase,
    too_few_spline_points,
    bad_spline_bracket,
    bogus_interpolation,
    not_resampled,
    too_far_above_to_draw,
    illegal_log,
    too_weak_to_integrate,
    output_is_input,
    cannot_open_output,
    no_output_name,
    empty_output_name,
    image_ending_as_eps,
    output_unopenable,
    cannot_write_output,
    output_unwritable,
    csv_is_input,
    csv_is_output,
    csv_is_csv,
    csv_unopenable,
    cannot_write_csv,
    cannot_write_stdout,
    old_version_left,
    recover_alone,
    recovered_new,
    recovered_old,
    nothing_to_recover,
    cannot_recover,
};

}  // namespace messages
