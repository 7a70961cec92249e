// The run's console tables: the efficiency table, and with the field
// analysis its table (and the noise model's), each with the lines under it.
#pragma once

#include <iosfwd>
#include <string>

#include "analysis/efficiency.h"
#include "fields/field_report.h"
#include "fields/offset_report.h"

// Writes the table of every fifth half-angle, 20 to 90, on out: no field
// widths, each number takes the characters it needs.
void print_efficiency_table(const efficiency_results& results, std::ostream& out);

// The second table (and the third with the noise model), each with the lines
// under it, starting with two empty lines as the first table does.
// circular_hand is the hand of a circular feed whose pattern files carry
// its fields A and C (+1 right, -1 left; see pattern_points): the columns
// are then named for circular polarisation, and a line under the table
// names the dish's hand.
void write_field_tables(std::ostream& out, const field_report& report, int circular_hand = 0);

// With an offset dish: the line under the first table that says what it
// describes, then the offset block in place of the second table: the
// geometry lines, the table of feed tilts and the best-tilt line.
void write_offset_block(std::ostream& out, const offset_report& report);
// The words that follow a best line whose half-angle is the first or the
// last that the table looks at (20 or 90 degrees): the optimum may lie
// beyond the table. Empty for any other half-angle.
std::string table_edge_note(int half_angle_deg);
