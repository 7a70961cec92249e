// The NEC-2 output reader and the cut builder on arbitrary file bytes.
//
// Whatever the bytes, the reading ends, and for every table the cut builder
// either says what is wrong or gives two cuts that TALVORIN can read: at
// least two points each and at most 181, angles finite, from 0 to 180 and
// strictly ascending in the text they are written as, levels from 0 to the
// floor, phases finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "nec/nec_output.h"
#include "nec/pattern_cuts.h"
#include "text/number_text.h"

namespace {

void check_cut(const pattern_cut& cut, double floor_db, bool limits) {
    if (cut.phi_deg != 0 && cut.phi_deg != 90) violation("plane phi is not 0 or 90");
    if (cut.points.size() < 2) violation("a cut of fewer than two angles");
    if (limits && cut.points.size() > max_cut_angles) violation("a cut of more angles than talvorin reads");
    if (limits && cut.points.back().angle_deg != 180.0) violation("a cut that does not reach 180");
    std::string previous;
    for (std::size_t i = 0; i < cut.points.size(); ++i) {
        const cut_point& point = cut.points[i];
        if (!std::isfinite(point.angle_deg) || point.angle_deg < 0.0 || point.angle_deg > 180.0)
            violation("angle outside 0..180");
        if (!(point.level_db >= 0.0 && point.level_db <= floor_db)) violation("level outside 0..floor");
        if (!std::isfinite(point.phase_deg)) violation("a phase that is not finite");
        if (i > 0 && !(point.angle_deg > cut.points[i - 1].angle_deg)) violation("angles not ascending");
        if (i > 0 && cut.has_phase && std::fabs(point.phase_deg - cut.points[i - 1].phase_deg) > 180.0 + 1e-6)
            violation("a phase jump of more than 180 degrees");
        const std::string text = general_text(point.angle_deg);
        if (text == previous) violation("two angles written alike");
        previous = text;
    }
}

// Every table's rows into a builder of its own, as many choices as tried.
class all_tables : public nec_table_taker {
public:
    bool begin_table(const nec_table_head& head) override {
        heads.push_back(head);
        builders.emplace_back(new cut_builder[3]);
        // Few angles kept, so that the whole-degree rule is reached.
        for (int i = 0; i < 3; ++i) builders.back()[i].keep_angles(i == 2 ? 4 : 181);
        return true;
    }
    void take_row(const pattern_sample& row) override {
        for (int i = 0; i < 3; ++i) builders.back()[i].add(row);
    }
    std::vector<nec_table_head> heads;
    std::vector<std::unique_ptr<cut_builder[]>> builders;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    memory_source source(std::string_view(reinterpret_cast<const char*>(data), size));
    all_tables tables;
    const nec_read_status status = read_nec_output(source, tables);
    if (status.result == nec_read_result::read_error) violation("a memory source failed to read");
    if (tables.heads.size() > 64) return 0;  // enough
    for (std::size_t t = 0; t < tables.heads.size(); ++t) {
        for (int i = 0; i < 3; ++i) {
            const int e_plane = i == 0 ? -1 : (i == 1 ? 0 : 90);
            cut_choice choice;
            choice.e_plane_phi = e_plane;
            choice.floor_db = e_plane == 90 ? 340.0 : 60.0;
            choice.over_ground = i == 1 || tables.heads[t].over_ground;
            choice.talvorin_limits = i != 0;
            principal_cuts cuts;
            if (!tables.builders[t][i].finish(choice, cuts).empty()) continue;
            check_cut(cuts.e_plane, choice.floor_db, choice.talvorin_limits);
            check_cut(cuts.h_plane, choice.floor_db, choice.talvorin_limits);
            if (cuts.e_plane.phi_deg == cuts.h_plane.phi_deg) violation("both cuts in one plane");
            if (e_plane >= 0 && cuts.e_plane.phi_deg != e_plane) violation("the E-plane choice not followed");
        }
    }
    return 0;
}
