// The far-field files of the simulators that feeds are modelled in, and how
// each is told from the others by its content.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "convert/far_field.h"

enum class far_field_format { unknown, nec, openems, cst, feko, hfss, grasp };

// "nec", "openems", "cst", "feko", "hfss", "grasp"; "" for unknown.
const char* format_name(far_field_format format);
// The format of a name as --format takes it; unknown for any other word.
far_field_format format_named(std::string_view name);
// "nec, openems, cst, feko, hfss and grasp"
const char* format_list();

// True when the first bytes that in reads are HDF5's signature.
bool has_hdf5_signature(std::istream& in);
// The format of the text file that in reads from its start, found from its
// content: the headings and markers each tool writes, and last a NEC-2
// table anywhere in the file. Reads as far as it needs.
far_field_format detect_text_format(std::istream& in);

// What the text readers and detect_text_format throw at a line longer than
// max_whole_line (input/text_file.h) bytes, which no far-field file has:
// line is its number.
struct line_too_long {
    long line;
};

// The readers of the text formats. Each reads in to its end and hands every
// sample to collector; it returns "" or what is wrong, as a phrase that
// follows the file's name ("line 12 has 5 numbers, not 6").
//
// cst: CST's ASCII far-field export (a heading line naming the columns, a
// line of dashes, rows of theta, phi, |E|, |E(theta)|, its phase, |E(phi)|,
// its phase, axial ratio) or CST's far-field source file (.ffs).
std::string read_cst(std::istream& in, far_field_collector& collector);
// feko: FEKO's .ffe far-field file.
std::string read_feko(std::istream& in, far_field_collector& collector);
// hfss: the CSV file of an HFSS far-field report, columns found by name.
std::string read_hfss(std::istream& in, far_field_collector& collector);
// grasp: a GRASP .cut file of spherical cuts.
std::string read_grasp(std::istream& in, far_field_collector& collector);

// openems: openEMS's NF2FF result file (HDF5), read from the file at path.
// With a build without the HDF5 library, says so.
std::string read_openems(const std::string& path, far_field_collector& collector);
