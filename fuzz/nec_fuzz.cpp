// The NEC-2 output reader and the cut maker on arbitrary file bytes.
//
// Whatever the bytes, every table read has rows, and for each the cut maker
// either says what is wrong or gives two cuts that TALVORIN can read: at
// least two points each, angles finite, from 0 to 180 and strictly
// ascending in the text they are written as, levels from 0 to the floor.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "nec/nec_cuts.h"
#include "nec/nec_output.h"

namespace {

void check_cut(const nec_cut& cut, double floor_db) {
    if (cut.phi_deg != 0 && cut.phi_deg != 90) violation("plane phi is not 0 or 90");
    if (cut.points.size() < 2) violation("a cut of fewer than two angles");
    std::string previous;
    for (std::size_t i = 0; i < cut.points.size(); ++i) {
        const cut_point& point = cut.points[i];
        if (!std::isfinite(point.angle_deg) || point.angle_deg < 0.0 || point.angle_deg > 180.0)
            violation("angle outside 0..180");
        if (!(point.level_db >= 0.0 && point.level_db <= floor_db)) violation("level outside 0..floor");
        if (i > 0 && !(point.angle_deg > cut.points[i - 1].angle_deg)) violation("angles not ascending");
        const std::string text = general_text(point.angle_deg);
        if (text == previous) violation("two angles written alike");
        previous = text;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    bool read_failed = false;
    const std::vector<nec_table> tables = read_nec_tables(in, read_failed);
    if (read_failed) violation("a string stream failed to read");
    for (const nec_table& table : tables) {
        if (table.rows.empty()) violation("a table without rows");
        for (const int e_plane : {-1, 0, 90}) {
            cut_choice choice;
            choice.e_plane_phi = e_plane;
            choice.floor_db = e_plane == 90 ? 340.0 : 60.0;
            nec_cuts cuts;
            if (!make_cuts(table, choice, cuts).empty()) continue;
            check_cut(cuts.e_plane, choice.floor_db);
            check_cut(cuts.h_plane, choice.floor_db);
            if (cuts.e_plane.phi_deg == cuts.h_plane.phi_deg) violation("both cuts in one plane");
            if (e_plane >= 0 && cuts.e_plane.phi_deg != e_plane) violation("the E-plane choice not followed");
        }
    }
    return 0;
}
