// The entries of the message catalogue, one TALVORIN_MESSAGE(name, programs,
// text) each: messages.h includes this list twice, once to define each entry
// and once to list them all in messages::all, in this order (the order in
// which message_of_line prefers one entry to another that fits a line as
// well). It is not a header of its own: it needs messages.h's definition of
// TALVORIN_MESSAGE, and an entry is added here and nowhere else.

// The command line: a usage error is one line, the text of what is wrong
// in it.
TALVORIN_MESSAGE(usage_error, for_talvorin, "talvorin: {} Try 'talvorin --help'.\n")
TALVORIN_MESSAGE(unknown_option, for_all, "unknown option '{}'.")
TALVORIN_MESSAGE(option_takes_no_value, for_all, "option '{}' takes no value.")
TALVORIN_MESSAGE(option_needs_number, for_talvorin, "option '{}' needs a number.")
TALVORIN_MESSAGE(option_needs_number_not, for_all, "option '{}' needs a number, not '{}'.")
TALVORIN_MESSAGE(option_needs_title, for_talvorin, "option '{}' needs a title.")
TALVORIN_MESSAGE(option_needs_file_name, for_talvorin, "option '{}' needs a file name.")
TALVORIN_MESSAGE(option_needs_fields, for_talvorin, "option '{}' needs --fields.")
TALVORIN_MESSAGE(option_needs_noise, for_talvorin, "option '{}' needs --noise.")
TALVORIN_MESSAGE(option_needs_positive, for_talvorin, "option '{}' needs a number above 0, not '{}'.")
TALVORIN_MESSAGE(option_needs_elevation, for_talvorin, "option '{}' needs a number from 0 to 90, not '{}'.")
TALVORIN_MESSAGE(option_needs_not_negative, for_talvorin, "option '{}' needs a number not below 0, not '{}'.")
// An option that needs another: its name, and the other's.
TALVORIN_MESSAGE(option_needs_option, for_talvorin, "option '{}' needs {}.")
TALVORIN_MESSAGE(option_needs_strut_count, for_talvorin, "option '{}' needs a whole number from 1 to 16, not '{}'.")
TALVORIN_MESSAGE(option_needs_strut_width, for_talvorin,
                 "option '{}' needs a number above 0 and below the dish's radius, not '{}'.")
TALVORIN_MESSAGE(option_needs_two_numbers, for_talvorin, "option '{}' needs two numbers separated by a comma.")
TALVORIN_MESSAGE(option_needs_two_numbers_not, for_talvorin,
                 "option '{}' needs two numbers separated by a comma, not '{}'.")
TALVORIN_MESSAGE(option_needs_focal_length, for_talvorin, "option '{}' needs a focal length above 0, not '{}'.")
TALVORIN_MESSAGE(option_needs_far_rim_farther, for_talvorin,
                 "option '{}' needs the far rim's distance above the near rim's, not '{}'.")
TALVORIN_MESSAGE(option_needs_tilt, for_talvorin, "option '{}' needs a number from 0 to 180, not '{}'.")
TALVORIN_MESSAGE(option_needs_offset, for_talvorin, "option '{}' needs --offset or --offset-rim.")
TALVORIN_MESSAGE(option_excludes, for_talvorin, "option '{}' cannot be given with '{}'.")
// The offset dish's diameter is the dish-diameter answer, so these come once
// it is known: before anything is written when --dish gives it.
TALVORIN_MESSAGE(offset_needs_dish, for_talvorin, "option '{}' needs a dish diameter above 0, not {} wavelengths.")
TALVORIN_MESSAGE(
    rim_across_axis, for_talvorin,
    "option '{}': every paraboloid with these rim distances reaches across its axis ({}); give --offset F,H.")
TALVORIN_MESSAGE(rim_impossible, for_talvorin,
                 "option '{}': no paraboloid has a rim {} wavelengths wide at these distances; give --offset F,H.")
TALVORIN_MESSAGE(
    offset_degenerate, for_talvorin,
    "option '{}' gives a dish that the focus sees as a point or from behind (its rim at {} degrees from the "
    "parent axis); check its numbers.")

// The dialogue.
TALVORIN_MESSAGE(files_specified, for_talvorin, "{} files specified \n")
TALVORIN_MESSAGE(stdin_unreadable, for_talvorin, "Standard input: {}. \n")
TALVORIN_MESSAGE(stdin_line_too_long, for_talvorin, "Standard input: line {} is longer than {} bytes: no answer is. \n")
TALVORIN_MESSAGE(no_dish_diameter, for_talvorin, "No dish diameter given: the input ended. \n")
TALVORIN_MESSAGE(unreadable_dish_diameter, for_talvorin,
                 "Cannot read the dish diameter from \"{}\": give a number of wavelengths, such as 10.5. \n")
TALVORIN_MESSAGE(no_feed_diameter, for_talvorin, "No feed diameter given: the input ended. \n")
TALVORIN_MESSAGE(unreadable_feed_diameter, for_talvorin,
                 "Cannot read the feed diameter from \"{}\": give a number of wavelengths, such as 1.2. \n")
TALVORIN_MESSAGE(dish_not_positive, for_talvorin,
                 "Warning: a dish diameter of {} wavelengths cannot be right; it must be positive. \n")
TALVORIN_MESSAGE(feed_negative, for_talvorin,
                 "Warning: a feed diameter of {} wavelengths cannot be right; it must not be negative. \n")
TALVORIN_MESSAGE(
    feed_as_wide_as_dish, for_talvorin,
    "Warning: the feed ({} wavelengths) is as wide as the dish ({} wavelengths) or wider, so it blocks the whole "
    "dish. \n")

// The pattern files.
TALVORIN_MESSAGE(cannot_open_input, for_talvorin, "Cannot open input file. \n")
TALVORIN_MESSAGE(no_e_plane_name, for_talvorin, "No E-plane file name given: the input ended. \n")
TALVORIN_MESSAGE(no_h_plane_name, for_talvorin, "No H-plane file name given: the input ended. \n")
TALVORIN_MESSAGE(empty_e_plane_name, for_talvorin, "The E-plane file name is empty. \n")
TALVORIN_MESSAGE(empty_h_plane_name, for_talvorin, "The H-plane file name is empty. \n")
TALVORIN_MESSAGE(input_unopenable, for_talvorin, "Input file {}: {}. \n")
// A read that failed part way, with input_unopenable after it.
TALVORIN_MESSAGE(cannot_read_input, for_talvorin, "Cannot read input file. \n")
// A data line refused: what is wrong, the line number, the file.
TALVORIN_MESSAGE(refused_line, for_talvorin, "{} at line {} of input file {}. \n")
TALVORIN_MESSAGE(too_many_points, for_talvorin, "More than 181 data points")
TALVORIN_MESSAGE(not_a_text_file, for_talvorin, "Not a text file: a NUL byte")
TALVORIN_MESSAGE(unreadable_point, for_talvorin, "Cannot read angle and dB")
TALVORIN_MESSAGE(angle_above_360, for_talvorin, "Angle above 360 degrees")
TALVORIN_MESSAGE(angle_not_ascending, for_talvorin, "Angle not greater than the one before")
TALVORIN_MESSAGE(level_too_high, for_talvorin, "Level more than 340 dB above the maximum")
TALVORIN_MESSAGE(too_few_points, for_talvorin, "Fewer than two data points in input file {}. \n")
TALVORIN_MESSAGE(starts_above_zero, for_talvorin,
                 "Warning: input file {} starts at {} degrees; the pattern from 0 degrees to there is extrapolated. \n")
TALVORIN_MESSAGE(ends_in_radians, for_talvorin,
                 "Warning: input file {} ends at {} degrees; are its angles in radians? They must be in degrees. \n")
TALVORIN_MESSAGE(
    ends_below_180, for_talvorin,
    "Warning: input file {} ends at {} degrees; the pattern from there to 180 degrees is extrapolated, and the "
    "spillover depends on it. \n")
TALVORIN_MESSAGE(
    negative_level, for_talvorin,
    "Warning: input file {} has a level of {} dB at line {}; levels are dB below the maximum, so they are not "
    "negative. Is their sign reversed? \n")
TALVORIN_MESSAGE(
    no_zero_db_level, for_talvorin,
    "Warning: no level in input file {} is 0 dB (the smallest is {} dB); the edge illumination is measured from 0 "
    "dB. \n")
TALVORIN_MESSAGE(
    signed_lines, for_talvorin,
    "Warning: input file {} has {} lines such as line {} that start with a sign; they are read as text, since "
    "angles are degrees off the axis, from 0 up. \n")
TALVORIN_MESSAGE(
    partial_phase, for_talvorin,
    "Warning: input file {} has a phase on only {} of its {} data lines (none on line {}); it is read as a file "
    "without phase. \n")

// The resampling and the integration.
TALVORIN_MESSAGE(too_few_spline_points, for_talvorin, " Too few points in pattern file: at least 2 needed\n")
TALVORIN_MESSAGE(bad_spline_bracket, for_talvorin, "Bad xa input to routine splint\n")
TALVORIN_MESSAGE(bogus_interpolation, for_talvorin, " Bogus interpolation at {}degrees\n")
TALVORIN_MESSAGE(not_resampled, for_talvorin, "Pattern of input file {} cannot be resampled at {} degrees. \n")
TALVORIN_MESSAGE(too_far_above_to_draw, for_talvorin,
                 "Pattern of input file {} too far above the maximum to draw at {} degrees. \n")
TALVORIN_MESSAGE(illegal_log, for_talvorin, " illegal log()")
TALVORIN_MESSAGE(too_weak_to_integrate, for_talvorin, " Feed pattern too weak to integrate at {} degrees\n")

// The output files.
TALVORIN_MESSAGE(output_is_input, for_talvorin, "Output file {} is one of the input files; give another name. \n")
TALVORIN_MESSAGE(cannot_open_output, for_talvorin, "Cannot open output file. \n")
TALVORIN_MESSAGE(no_output_name, for_talvorin, "No output file name given: the input ended. \n")
TALVORIN_MESSAGE(empty_output_name, for_talvorin, "The output file name is empty. \n")
TALVORIN_MESSAGE(
    image_ending_as_eps, for_talvorin,
    "Warning: {}: the page is written as Encapsulated PostScript; name it .eps, .pdf or .svg for another format. \n")
TALVORIN_MESSAGE(output_unopenable, for_talvorin, "Output file {}: {}. \n")
TALVORIN_MESSAGE(cannot_write_output, for_talvorin, "Cannot write output file. \n")
// The line after "Cannot write output file.": which file, and the system's
// reason.
TALVORIN_MESSAGE(output_unwritable, for_talvorin, "Output file {}: {}. \n")
TALVORIN_MESSAGE(csv_is_input, for_talvorin, "CSV file {} is one of the input files; give another name. \n")
TALVORIN_MESSAGE(csv_is_output, for_talvorin, "CSV file {} is the output file; give another name. \n")
TALVORIN_MESSAGE(csv_is_csv, for_talvorin, "CSV file {} is the other CSV file; give another name. \n")
TALVORIN_MESSAGE(csv_unopenable, for_talvorin, "Cannot open CSV file {}: {}. \n")
// Writing the CSV file, or putting it in place, failed: its name and the
// system's reason.
TALVORIN_MESSAGE(cannot_write_csv, for_talvorin, "Cannot write CSV file {}: {}. \n")
TALVORIN_MESSAGE(cannot_write_stdout, for_talvorin, "Cannot write standard output. \n")
TALVORIN_MESSAGE(beam_page_is_input, for_talvorin, "Beam page {} is one of the input files; give another name. \n")
TALVORIN_MESSAGE(beam_page_is_output, for_talvorin,
                 "Beam page {} is the output file or the CSV file; give another name. \n")
TALVORIN_MESSAGE(beam_page_unopenable, for_talvorin, "Cannot open beam page {}: {}. \n")
// Writing the beam page, or putting it in place, failed: its name and the
// system's reason.
TALVORIN_MESSAGE(cannot_write_beam_page, for_talvorin, "Cannot write beam page {}: {}. \n")
// After the files are in: the old version kept beside one as a second name
// could not be removed (the file, the kept name, the system's reason).
TALVORIN_MESSAGE(
    old_version_left, for_talvorin,
    "Warning: {}: its old version, kept as {}, could not be removed ({}); the next run in its folder removes "
    "it. \n")

// --recover FOLDER.
TALVORIN_MESSAGE(recover_alone, for_talvorin, "option '{}' takes no other options or file names.")
TALVORIN_MESSAGE(recovered_new, for_talvorin, "{}: the files of an interrupted run are put in whole: {}. \n")
TALVORIN_MESSAGE(recovered_old, for_talvorin, "{}: the files of an interrupted run are back as they were: {}. \n")
TALVORIN_MESSAGE(nothing_to_recover, for_talvorin, "{}: no interrupted run to recover. \n")
TALVORIN_MESSAGE(cannot_recover, for_talvorin, "Cannot recover {}: {}. \n")

// The converters, talvorin-nec and talvorin-import. A usage error, an error
// and a warning are each one line: the program's name or "Warning", the
// file, and what is wrong.
TALVORIN_MESSAGE(converter_usage_error, for_converters, "{}: {} Try '{} --help'.\n")
TALVORIN_MESSAGE(converter_error, for_converters, "{}: {}: {}\n")
TALVORIN_MESSAGE(converter_warning, for_converters, "Warning: {}: {}. \n")
TALVORIN_MESSAGE(converter_stdout_lost, for_converters, "{}: cannot write to standard output\n")
// What is wrong on a converter's command line.
TALVORIN_MESSAGE(option_needs_value, for_converters, "option '{}' needs a value.")
TALVORIN_MESSAGE(frequency_not_positive, for_converters,
                 "option '--frequency' needs a frequency above 0 MHz, not '{}'.")
TALVORIN_MESSAGE(floor_out_of_range, for_converters,
                 "option '--floor' needs a level above 0 and at most 340 dB, not '{}'.")
TALVORIN_MESSAGE(e_plane_not_0_or_90, for_converters, "option '--e-plane' needs 0 or 90, not '{}'.")
TALVORIN_MESSAGE(circular_and_linear, for_converters, "options '--circular' and '--linear' cannot be given together.")
TALVORIN_MESSAGE(unknown_format, for_import, "option '--format' needs one of {}, not '{}'.")
TALVORIN_MESSAGE(nec_needs_three_names, for_nec, "needs 3 file names (NEC output, E-plane file, H-plane file), not {}.")
TALVORIN_MESSAGE(import_needs_three_names, for_import,
                 "needs 3 file names (far-field file, E-plane file, H-plane file), not {}.")
// The files, before anything is read.
TALVORIN_MESSAGE(output_is_nec_output, for_converters, "is the NEC output file itself; name another output file")
TALVORIN_MESSAGE(output_is_far_field_file, for_import, "is the far-field file itself; name another output file")
TALVORIN_MESSAGE(output_named_twice, for_converters, "is named for both the E-plane and the H-plane file")
TALVORIN_MESSAGE(nec_output_is_folder, for_converters, "is a folder, not a NEC output file")
TALVORIN_MESSAGE(far_field_is_folder, for_import, "is a folder, not a far-field file")
TALVORIN_MESSAGE(cannot_open_file, for_converters, "cannot open: {}")
TALVORIN_MESSAGE(cannot_read_to_end, for_converters, "cannot read the file to its end")
TALVORIN_MESSAGE(unknown_far_field_format, for_import,
                 "is not a far-field file of a format read here ({}); name its format with --format")
TALVORIN_MESSAGE(far_field_line_too_long, for_import, "line {} is longer than {} bytes: not a far-field file")
// A NEC-2 output file.
TALVORIN_MESSAGE(nec_not_text, for_converters, "not a text file (a NUL byte in line {})")
TALVORIN_MESSAGE(nec_line_too_long, for_converters, "line {} is longer than {} bytes: not a NEC output file")
TALVORIN_MESSAGE(nec_no_table, for_converters, "no radiation pattern table (RADIATION PATTERNS and its rows)")
TALVORIN_MESSAGE(nec_no_table_at, for_converters, "no radiation pattern table at {} MHz; its tables are at {}")
TALVORIN_MESSAGE(nec_several_tables, for_converters, "{} radiation pattern tables, at {}; choose one with --frequency")
TALVORIN_MESSAGE(nec_no_frequency, for_converters, "no FREQUENCY line before the radiation pattern table at line {}")
// A simulator's far field.
TALVORIN_MESSAGE(far_field_empty, for_import, "holds no far-field samples")
TALVORIN_MESSAGE(far_field_overflow, for_import,
                 "holds a field value beyond 1e150 or not a number, more than any field to compute with")
TALVORIN_MESSAGE(far_field_none_at_unknown, for_import, "no far field at {} MHz; the file gives no frequency")
TALVORIN_MESSAGE(far_field_none_at, for_import, "no far field at {} MHz; its far fields are at {}")
TALVORIN_MESSAGE(far_field_several, for_import, "{} far fields, at {}; choose one with --frequency")
// The cuts: of a NEC-2 table, then of a simulator's far field where its
// advice differs.
TALVORIN_MESSAGE(nec_no_power, for_converters, "the table holds no power (every total gain is -999 dB or lower)")
TALVORIN_MESSAGE(far_field_zero, for_import, "the far field is zero everywhere")
TALVORIN_MESSAGE(beam_off_axis, for_converters,
                 "the beam points at theta {}, phi {}, not along z; model the feed looking along +z or -z")
TALVORIN_MESSAGE(nec_too_few_angles, for_converters, "the table has fewer than two angles off the axis at {}")
TALVORIN_MESSAGE(far_field_too_few_angles, for_import, "the far field has fewer than two angles off the axis at {}")
TALVORIN_MESSAGE(nec_cut_ends_short, for_converters,
                 "{} cut ends at {} degrees off the axis, and the model is in free space: talvorin needs the cut to "
                 "180 degrees; ask for theta 0 to 180, as with the card {}")
TALVORIN_MESSAGE(far_field_cut_ends_short, for_import,
                 "{} cut ends at {} degrees off the axis: talvorin needs the cut to 180 degrees; export the far "
                 "field with theta from 0 to 180")
TALVORIN_MESSAGE(nec_cut_too_fine, for_converters,
                 "{} cut has more angles than the 181 that talvorin reads, and its whole degrees do not run from 0 "
                 "to 180; ask for steps of 1 degree or more, as with the card {}")
TALVORIN_MESSAGE(far_field_cut_too_fine, for_import,
                 "{} cut has more angles than the 181 that talvorin reads, and its whole degrees do not run from 0 "
                 "to 180; export the far field at a step of 1 degree or coarser")
TALVORIN_MESSAGE(cannot_write_file, for_converters, "cannot write: {}")
// The warnings on the cuts.
TALVORIN_MESSAGE(cut_starts_late, for_converters,
                 "{} cut starts at {} degrees off the axis, not 0; talvorin extrapolates the pattern from 0 to there")
TALVORIN_MESSAGE(nec_rows_without_fields, for_converters,
                 "{} (phi {} and {}) has rows without the magnitude and phase of E(theta) and E(phi); its file has "
                 "no phase column")
TALVORIN_MESSAGE(nec_sides_differ, for_converters,
                 "the two sides of {} (phi {} and {}) differ by more than 1 dB at {} degrees off the axis: the level "
                 "there is the mean power of both sides, the phase the stronger side's")
TALVORIN_MESSAGE(far_field_sides_differ, for_import,
                 "the two sides of {} differ by more than 1 dB at {} degrees off the axis; there the level is their "
                 "mean power and the phase that of the stronger side")
TALVORIN_MESSAGE(mixed_polarization, for_converters,
                 "on the axis |E(theta)| and |E(phi)| are within 3 dB of each other: the feed is circularly or slant "
                 "polarized, and the E-plane file is only the cut at phi {}")
TALVORIN_MESSAGE(slant_polarization, for_converters,
                 "on the axis the feed is linearly polarized with its E-plane at {} degrees from phi 0 towards phi "
                 "90, in neither plane: the feed is slant polarized, and the E-plane file is only the cut at phi {}")
TALVORIN_MESSAGE(circular_departure, for_converters,
                 "the field departs from a circularly polarized feed's by {} dB relative to the beam, at {} degrees "
                 "off the axis; the pattern files carry only the field of the feed's hand")
TALVORIN_MESSAGE(circular_without_fields, for_converters,
                 "a circular feed's fields come from E(theta) and E(phi) with their phases in every direction, and "
                 "some rows of the table have none")
// After the files are in, as talvorin's old_version_left: the kept name
// and the system's reason.
TALVORIN_MESSAGE(converter_old_version_left, for_converters,
                 "its old version, kept as {}, could not be removed ({}); the next run in its folder removes it")

// The readers of the simulators' files: what is wrong, after the file's
// name ("line 12" where a line is meant).
TALVORIN_MESSAGE(cst_no_angle_columns, for_import,
                 "line 1 does not name the Theta and Phi columns of CST's far-field export")
TALVORIN_MESSAGE(cst_no_field_columns, for_import,
                 "the heading names no Abs(Theta), Phase(Theta), Abs(Phi) and Phase(Phi) columns; export the far "
                 "field in theta and phi components, with phases")
TALVORIN_MESSAGE(reader_not_numbers, for_import, "{} is not a row of numbers")
TALVORIN_MESSAGE(reader_numbers_count, for_import, "{} has {} numbers, not {}")
TALVORIN_MESSAGE(cst_not_farfield, for_import, "{}: the data type is {}, not Farfield")
TALVORIN_MESSAGE(cst_no_frequency_count, for_import, "{} does not give the number of frequencies")
TALVORIN_MESSAGE(cst_no_sample_counts, for_import, "{} does not give the numbers of phi and theta samples")
TALVORIN_MESSAGE(cst_block_without_counts, for_import, "{}: the far field has no numbers of phi and theta samples")
TALVORIN_MESSAGE(cst_not_a_sample_row, for_import,
                 "{} is not a row of phi, theta and the real and imaginary parts of E(theta) and E(phi)")
TALVORIN_MESSAGE(reader_samples_cut_short, for_import, "the far field under line {} ends after {} of its {} samples")
TALVORIN_MESSAGE(cst_no_block, for_import, "no far field (a '// >> Phi, Theta, Re(E_Theta), ...' block)")
TALVORIN_MESSAGE(feko_two_blocks, for_import, "two far fields at {} MHz (two requests or configurations); export one")
TALVORIN_MESSAGE(feko_no_frequency, for_import, "{} does not give a frequency in Hz")
TALVORIN_MESSAGE(feko_no_sample_count, for_import, "{} does not give a number of samples")
TALVORIN_MESSAGE(feko_not_spherical, for_import, "{}: the far field is in {} coordinates, not spherical")
TALVORIN_MESSAGE(feko_missing_column, for_import,
                 "{}: the column heading has no \"{}\"; export the far field with its field values (E(theta) and "
                 "E(phi))")
TALVORIN_MESSAGE(feko_row_before_heading, for_import, "{}: a row before the column heading (#\"Theta\" \"Phi\" ...)")
TALVORIN_MESSAGE(feko_no_block, for_import, "no far field (a #\"Theta\" \"Phi\" heading and its rows)")
TALVORIN_MESSAGE(reader_empty, for_import, "is empty")
TALVORIN_MESSAGE(hfss_two_columns, for_import,
                 "two columns hold {} (a family of curves); export one column for each quantity, with Theta and Phi "
                 "as the sweeps")
TALVORIN_MESSAGE(hfss_no_angle_columns, for_import, "line 1 does not name the Theta and Phi columns")
TALVORIN_MESSAGE(hfss_no_field_columns, for_import,
                 "line 1 names no columns of re(rETheta), im(rETheta), re(rEPhi) and im(rEPhi) (or dB and ang_deg "
                 "of rETheta and rEPhi)")
TALVORIN_MESSAGE(hfss_cells_count, for_import, "{} has {} cells, not {}")
TALVORIN_MESSAGE(hfss_cell_not_number, for_import, "{}: '{}' in column {} is not a number")
TALVORIN_MESSAGE(hfss_no_rows, for_import, "has a heading but no rows")
TALVORIN_MESSAGE(grasp_no_parameters, for_import,
                 "the cut that starts at line {} has no V_INI V_INC V_NUM C ICOMP ICUT NCOMP line")
TALVORIN_MESSAGE(grasp_bad_parameters, for_import,
                 "{} is not the V_INI V_INC V_NUM C ICOMP ICUT NCOMP line of a GRASP cut")
TALVORIN_MESSAGE(grasp_icomp, for_import,
                 "{}: ICOMP {} is not a polarisation read here; export linear theta and phi (ICOMP 1) or Ludwig-3 co "
                 "and cross (ICOMP 3) components")
TALVORIN_MESSAGE(grasp_icut, for_import, "{}: ICUT {} is not a spherical polar (1) or conical (2) cut")
TALVORIN_MESSAGE(grasp_ncomp, for_import, "{}: NCOMP {} is not 2 or 3")
TALVORIN_MESSAGE(grasp_cut_short, for_import, "the cut under line {} ends after {} of its {} rows")
TALVORIN_MESSAGE(grasp_not_a_row, for_import,
                 "{} is not a row of {} numbers (the real and imaginary parts of the field components)")
TALVORIN_MESSAGE(grasp_no_cut, for_import, "holds no cut")
// openEMS's HDF5 file.
TALVORIN_MESSAGE(openems_memory_limit, for_import,
                 "could not be read by the HDF5 library (it went over its memory limit of 1 GiB)")
TALVORIN_MESSAGE(openems_external_link, for_import, "{} is a link to another file, which is not read")
TALVORIN_MESSAGE(openems_external_storage, for_import,
                 "{} keeps its data in another file (external storage), which is not read")
TALVORIN_MESSAGE(openems_virtual_dataset, for_import,
                 "{} is a virtual dataset made of other datasets, which is not read")
TALVORIN_MESSAGE(openems_too_many_samples, for_import, "{} declares {} samples, more than the {} of any far field")
TALVORIN_MESSAGE(openems_unreadable, for_import, "{} cannot be read")
TALVORIN_MESSAGE(openems_not_complex, for_import, "{} is not a dataset of complex numbers")
TALVORIN_MESSAGE(openems_no_dataset, for_import, "no {} (nor {} and {})")
TALVORIN_MESSAGE(openems_parts_unreadable, for_import, "{}_real and _imag cannot be read")
TALVORIN_MESSAGE(openems_parts_differ, for_import, "{}_real and _imag differ in size")
TALVORIN_MESSAGE(openems_not_an_angle, for_import, "{} holds {}, not an angle")
TALVORIN_MESSAGE(openems_mesh_unreadable, for_import, "cannot read /Mesh/theta and /Mesh/phi (cut short or damaged)")
TALVORIN_MESSAGE(openems_no_frequency_attribute, for_import, "has no Frequency attribute on /nf2ff")
TALVORIN_MESSAGE(openems_not_a_frequency, for_import,
                 "the Frequency attribute of /nf2ff holds {}, not a frequency in Hz")
TALVORIN_MESSAGE(openems_too_many_directions, for_import,
                 "has more than 200 million directions in /Mesh/theta and /Mesh/phi")
TALVORIN_MESSAGE(openems_no_far_field, for_import,
                 "is an HDF5 file without openEMS's far field (the NF2FF datasets /Mesh/theta, /Mesh/phi and "
                 "/nf2ff/E_theta/FD/f0 ...)")
TALVORIN_MESSAGE(openems_complex_order, for_import, "theta by phi, as a complex dataset is")
TALVORIN_MESSAGE(openems_parts_order, for_import, "phi by theta, as a _real and _imag pair is")
TALVORIN_MESSAGE(openems_fields_shape, for_import, "the fields of {} are not {} ({})")
TALVORIN_MESSAGE(openems_fields_unreadable, for_import, "cannot read the fields of {} (cut short or damaged)")
TALVORIN_MESSAGE(openems_fields_not_numbers, for_import, "the fields of {} hold a value that is not a number")
TALVORIN_MESSAGE(openems_no_frequency, for_import, "has no frequency in the Frequency attribute of /nf2ff")
TALVORIN_MESSAGE(openems_not_hdf5, for_import, "is not a readable HDF5 file (cut short or damaged)")
TALVORIN_MESSAGE(openems_not_closed, for_import, "cannot be closed by the HDF5 library (cut short or damaged)")
TALVORIN_MESSAGE(openems_library_failure, for_import, "could not be read by the HDF5 library ({})")
TALVORIN_MESSAGE(openems_no_pipe, for_import, "no pipe to its reading process: {}")
TALVORIN_MESSAGE(openems_no_process, for_import, "no reading process: {}")
TALVORIN_MESSAGE(openems_cpu_limit, for_import, "it went over its limit of 60 s of CPU time")
TALVORIN_MESSAGE(openems_ended_by_signal, for_import, "it ended by signal {}")
TALVORIN_MESSAGE(openems_no_answer, for_import, "its reading process ended without a complete answer")
TALVORIN_MESSAGE(openems_not_built, for_import,
                 "is an HDF5 file (openEMS), and this talvorin-import was built without HDF5")
