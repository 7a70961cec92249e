#include "output/results_csv.h"

#include <cmath>
#include <ostream>
#include <string>

#include "numeric/elementary.h"
#include "record/talvorin.h"
#include "text/shortest.h"

const char results_csv_header[] =
    "half_angle_deg,f_over_D,edge_illumination_dB,total_pct,illumination_pct,spillover_pct,"
    "blockage_pct\n";

void write_results_csv(const talvorin& record, std::ostream& out) {
    out << results_csv_header;
    for (int ang = 20; ang <= 90; ++ang) {
        // The table's own expressions, so that each value is the one it
        // rounds: the edge illumination is not kept in the record.
        const double edge_illum = elementary::log10(record.vfeed[ang]) * 20.0;
        std::string row = std::to_string(ang);
        for (double value :
             {record.f_over_D[ang], edge_illum, 100.0 * record.efficiency[ang], 100.0 * record.illum_eff[ang],
              100.0 * record.spill_eff[ang], 100.0 * record.blockage_eff[ang]}) {
            row += ',';
            row += shortest_text(value);
        }
        row += '\n';
        out << row;
    }
}
