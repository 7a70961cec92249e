#include "output/results_csv.h"

#include <cmath>
#include <ostream>
#include <string>

#include "text/shortest.h"

const char results_csv_header[] =
    "half_angle_deg,f_over_D,edge_illumination_dB,total_pct,illumination_pct,spillover_pct,"
    "blockage_pct\n";

void write_results_csv(const efficiency_results& r, std::ostream& out, const field_report* fields,
                       std::optional<double> dish_mm) {
    if (fields == nullptr && !dish_mm) {
        out << results_csv_header;
    } else {
        const std::string header(results_csv_header);
        out << header.substr(0, header.size() - 1);
        if (fields != nullptr) out << field_csv_header(*fields);
        if (dish_mm) out << units_csv_header(fields);
        out << '\n';
    }
    for (std::size_t ang = 20; ang <= 90; ++ang) {
        // The table's own expressions, so that each value is the one it
        // rounds.
        std::string row = std::to_string(ang);
        for (double value : {r.f_over_D[ang], r.edge_illum_db[ang], 100.0 * r.efficiency[ang], 100.0 * r.illum_eff[ang],
                             100.0 * r.spill_eff[ang], 100.0 * r.blockage_eff[ang]}) {
            row += ',';
            row += shortest_text(value);
        }
        if (fields != nullptr) row += field_csv_cells(*fields, static_cast<int>(ang));
        if (dish_mm) row += units_csv_cells(fields, static_cast<int>(ang), r.f_over_D[ang] * *dish_mm);
        row += '\n';
        out << row;
    }
}
