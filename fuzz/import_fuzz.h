// What every fuzz target of talvorin-import's text readers checks: whatever
// the bytes, the reader returns (with or without a complaint), and for each
// far field it gathered the cut maker either says what is wrong or gives two
// cuts that TALVORIN can read: at least two points each, angles from 0 to
// 180 strictly ascending in the text they are written as, levels from 0 to
// the floor, and finite phases that step by at most 180 degrees.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "convert/far_field.h"
#include "convert/formats.h"
#include "fuzz_support.h"
#include "text/number_text.h"

inline void check_field_cut(const pattern_cut& cut, double floor_db) {
    if (cut.phi_deg != 0 && cut.phi_deg != 90) violation("plane phi is not 0 or 90");
    if (cut.points.size() < 2) violation("a cut of fewer than two angles");
    if (cut.points.size() > 181) violation("a cut of more angles than talvorin reads");
    // An angle is what it is written as: 179.99999 is written 180.
    if (general_text(cut.points.back().angle_deg) != "180") violation("a cut that ends short of 180 degrees");
    std::string previous;
    for (std::size_t i = 0; i < cut.points.size(); ++i) {
        const cut_point& point = cut.points[i];
        if (!std::isfinite(point.angle_deg) || point.angle_deg < 0.0 || point.angle_deg > 180.0)
            violation("angle outside 0..180");
        if (!(point.level_db >= 0.0 && point.level_db <= floor_db)) violation("level outside 0..floor");
        if (!std::isfinite(point.phase_deg)) violation("a phase that is not finite");
        if (i > 0 && !(point.angle_deg > cut.points[i - 1].angle_deg)) violation("angles not ascending");
        if (i > 0 && std::fabs(point.phase_deg - cut.points[i - 1].phase_deg) > 180.0 + 1e-9)
            violation("a phase step of more than 180 degrees");
        const std::string text = general_text(point.angle_deg);
        if (text == previous) violation("two angles written alike");
        previous = text;
    }
}

template <typename Reader>
int fuzz_far_field_reader(const std::uint8_t* data, std::size_t size, Reader reader) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    far_field_collector collector;
    std::string wrong;
    try {
        wrong = reader(in, collector);
    } catch (const line_too_long&) {
        return 0;  // a line beyond any far-field file's
    }
    if (!wrong.empty() || collector.overflowed()) return 0;
    for (const far_field_block* block : collector.blocks())
        for (const int e_plane : {-1, 0, 90, 1, 2}) {
            cut_choice choice;
            // 1 and 2: the polarisation decided by hand.
            if (e_plane == 1) choice.wanted = polarization::circular;
            if (e_plane == 2) choice.wanted = polarization::linear;
            choice.e_plane_phi = e_plane == 0 || e_plane == 90 ? e_plane : -1;
            choice.floor_db = e_plane == 90 ? 340.0 : 60.0;
            principal_cuts cuts;
            if (block->builder.finish(choice, cuts).fault != cut_fault::none) continue;
            check_field_cut(cuts.e_plane, choice.floor_db);
            check_field_cut(cuts.h_plane, choice.floor_db);
            if (cuts.circular) {
                if (cuts.hand != 1 && cuts.hand != -1) violation("a circular feed without its hand");
                if (e_plane == 2) violation("--linear not followed");
                continue;
            }
            if (e_plane == 1) violation("--circular not followed");
            if (cuts.e_plane.phi_deg == cuts.h_plane.phi_deg) violation("both cuts in one plane");
            if ((e_plane == 0 || e_plane == 90) && cuts.e_plane.phi_deg != e_plane)
                violation("the E-plane choice not followed");
        }
    return 0;
}
