// The results of every half-angle as comma-separated values.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "analysis/efficiency.h"
#include "fields/field_report.h"
#include "fields/offset_report.h"

// The header row of the CSV file, line end included.
extern const char results_csv_header[];

// Writes results_csv_header, then one row for each half-angle ang = 20, 21,
// ..., 90 degrees: ang, f_over_D[ang], the edge illumination in dB
// (20 log10 of the voltage), then 100.0 times efficiency, illum_eff,
// spill_eff and blockage_eff[ang], the percentages of the table. Each
// number is the shortest text that reads back as the same double; rows end
// with a line feed. With the field analysis, its columns follow on every
// row, the header's included (field_csv_header, field_csv_cells). With the
// dish's diameter in millimetres (when the frequency is known), the columns
// in millimetres end every row (units_csv_header, units_csv_cells): the
// focal length is f_over_D[ang] times it.
void write_results_csv(const efficiency_results& results, std::ostream& out, const field_report* fields = nullptr,
                       std::optional<double> dish_mm = std::nullopt);

// The CSV columns of the field analysis, each name with a comma before it:
// the field columns, then the noise columns when the report has them, then
// those of the dish's flaws and the feed's position that were asked.
std::string field_csv_header(const field_report& report);
// The cells of half-angle half_angle_deg (20..90) for those columns, each
// with a comma before it, in the shortest round-trip form.
std::string field_csv_cells(const field_report& report, int half_angle_deg);

// The offset dish's CSV file: offset_csv_header, then one row per whole
// degree of tilt of report.csv_rows: the tilt in the shortest round-trip
// form, the shares in percent and the other figures with six decimals; a
// cell is empty where the table shows "-".
extern const char offset_csv_header[];
void write_offset_csv(const offset_report& report, std::ostream& out);
// With the frequency, the columns in millimetres that end every row: the
// focal length, and the phase centre with the field analysis (report not
// nullptr, with its wavelength). Each name and cell has a comma before it;
// a phase centre that is not known leaves its cell empty.
std::string units_csv_header(const field_report* report);
std::string units_csv_cells(const field_report* report, int half_angle_deg, double focal_length_mm);
