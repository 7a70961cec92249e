// Runs of the real executable with --beam and --beam-page: the beam table
// and its lines, the CSV columns, the figures of closed-form apertures
// written as pattern files, the bundled NEC-2 feed, the beam page put in
// with the other files or not at all, and the options' usage errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/text.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double rad = pi / 180.0;

// The CSV file as columns by name, one value per row (half-angle 20..90).
std::map<std::string, std::vector<std::string>> columns_of(const std::string& text) {
    const std::vector<std::string> lines = lines_of(text);
    std::map<std::string, std::vector<std::string>> columns;
    const std::vector<std::string> names = cells_of(lines.at(0));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = cells_of(lines[i]);
        for (std::size_t k = 0; k < names.size() && k < cells.size(); ++k) columns[names[k]].push_back(cells[k]);
    }
    return columns;
}

// A pattern file of amplitude a(theta) (with phase p(theta) degrees when
// given) at the angles, then a steep fall to 300 dB below, to 180 degrees.
std::string pattern_text(const std::function<double(double)>& a, const std::function<double(double)>& p,
                         const std::vector<double>& angles, double reference) {
    std::string text = "pattern\n";
    char line[120];
    for (double deg : angles) {
        const double level = -20.0 * std::log10(a(deg * rad) / reference);
        if (p)
            std::snprintf(line, sizeof line, "%.9g %.12g %.12g\n", deg, level, p(deg * rad));
        else
            std::snprintf(line, sizeof line, "%.9g %.12g\n", deg, level);
        text += line;
    }
    // A fall of 20 dB a degree and more past the last angle, which the first
    // table's spline follows without ringing, to the floor.
    const double last = angles.back();
    for (const double step : {1.0, 2.0, 4.0, 7.0, 10.0}) {
        const double deg = last + step;
        if (deg > 180.0) break;
        const double level = -20.0 * std::log10(a(last * rad) / reference) + 30.0 * step;
        if (p)
            std::snprintf(line, sizeof line, "%.9g %.12g %.12g\n", deg, level, p(deg * rad));
        else
            std::snprintf(line, sizeof line, "%.9g %.12g\n", deg, level);
        text += line;
    }
    for (int deg = 10 * static_cast<int>(last / 10) + 20; deg <= 180; deg += 10) {
        if (p)
            std::snprintf(line, sizeof line, "%d 300 %.12g\n", deg, p(deg * rad));
        else
            std::snprintf(line, sizeof line, "%d 300\n", deg);
        text += line;
    }
    return text;
}

std::vector<double> angles_to(double end_deg, double step) {
    std::vector<double> angles;
    for (int k = 0; k * step < end_deg - 1e-9; ++k) angles.push_back(k * step);
    angles.push_back(end_deg);
    return angles;
}

struct beam_run {
    temp_dir dir;
    run_result result;
    std::map<std::string, std::vector<std::string>> csv;
    beam_run(const std::string& e_text, const std::string& h_text, std::vector<std::string> options,
             const std::string& dish = "25", const std::string& feed = "0") {
        const std::string e = dir.write("e.txt", e_text), h = dir.write("h.txt", h_text);
        std::vector<std::string> args = {"--dish", dish,     "--feed",  feed,    "--title",
                                         "Beam",   "--mono", "--quiet", "--csv", dir.file("r.csv")};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {e, h, dir.file("page.eps")});
        result = run_talvorin(args, "");
        if (result.status == 0) csv = columns_of(read_output(dir.file("r.csv")));
    }
};

const char* const beam_columns[] = {"gain_dBi",      "beamwidth_e_deg", "beamwidth_h_deg",
                                    "sidelobe_e_dB", "sidelobe_h_dB",   "cross_polar_peak_dB"};

// A uniform aperture up to a rim of 60 degrees (|CO| = sec^2(theta/2),
// nothing beyond), as a file: at that half-angle the beam is 2 J1(u)/u,
// the beamwidth 2 asin(1.6163 / (pi D)), the first sidelobe -17.57 dB less
// what o(psi) takes there; E and H alike, no cross-polar field.
TEST(cli_beam, a_uniform_aperture_has_the_closed_form_beam) {
    const auto sec2 = [](double t) { return 1.0 / std::pow(std::cos(t / 2), 2); };
    const std::string file = pattern_text(sec2, nullptr, angles_to(60, 0.5), sec2(60 * rad));
    const beam_run run(file, file, {"--beam"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const std::size_t row = 60 - 20;
    const double dish = 25;
    const double width = 2.0 * std::asin(1.61634 / (pi * dish)) / rad;
    EXPECT_NEAR(std::stod(run.csv.at("beamwidth_e_deg")[row]) / width, 1.0, 0.002);
    const double o = (1.0 + std::cos(std::asin(5.13562 / (pi * dish)))) / 2.0;
    EXPECT_NEAR(std::stod(run.csv.at("sidelobe_e_dB")[row]), -17.5711 + 20.0 * std::log10(o), 0.05);
    for (std::size_t i = 0; i < 71; ++i) {
        EXPECT_EQ(run.csv.at("beamwidth_e_deg")[i], run.csv.at("beamwidth_h_deg")[i]);
        EXPECT_EQ(run.csv.at("sidelobe_e_dB")[i], run.csv.at("sidelobe_h_dB")[i]);
        EXPECT_EQ(run.csv.at("cross_polar_peak_dB")[i], "");
    }
    // The beam table's cross-polar column shows "-" where the CSV cell is empty.
    EXPECT_NE(run.result.out.find("     -\n"), std::string::npos);
}

// The gain on the axis is 10 log10((pi D)^2 eta) with the second table's
// aperture efficiency, at every half-angle, for a cos^2 feed, a feed of E
// cos^2 and H cos^6, and a Huygens feed whose phase centre lies 0.3
// wavelength in front of its reference.
TEST(cli_beam, the_gain_is_the_aperture_efficiency_of_the_dish) {
    const auto cos_m = [](double m) {
        return [m](double t) { return t < pi / 2 ? std::max(std::pow(std::cos(t), m), 1e-12) : 1e-12; };
    };
    const auto huygens = [](double t) { return std::max(0.5 * (1.0 + std::cos(t)), 1e-12); };
    const auto phase = [](double t) { return 360.0 * 0.3 * std::cos(t); };
    struct feed_case {
        const char* name;
        std::string e, h;
    };
    const std::vector<double> front = angles_to(89, 1), all = angles_to(180, 1);
    for (const feed_case& c :
         {feed_case{"cos2", pattern_text(cos_m(2), nullptr, front, 1), pattern_text(cos_m(2), nullptr, front, 1)},
          feed_case{"cos2_cos6", pattern_text(cos_m(2), nullptr, front, 1), pattern_text(cos_m(6), nullptr, front, 1)},
          feed_case{"huygens_displaced", pattern_text(huygens, phase, all, 1), pattern_text(huygens, phase, all, 1)}}) {
        SCOPED_TRACE(c.name);
        const beam_run run(c.e, c.h, {"--beam"}, "30", "1");
        ASSERT_EQ(run.result.status, 0) << run.result.err;
        for (std::size_t i = 0; i < 71; ++i) {
            const double eta = std::stod(run.csv.at("aperture_pct")[i]) / 100.0;
            EXPECT_NEAR(std::stod(run.csv.at("gain_dBi")[i]), 10.0 * std::log10(std::pow(pi * 30, 2) * eta), 0.001);
        }
    }
}

// The bundled NEC-2 feed: every figure exists and is finite at every
// half-angle; its E-plane pattern is the narrower one at every rim, so its
// E-plane beam is the wider one, and the other way round where the E-plane
// pattern is wider. The table shows the CSV's figures, and the best line the
// half-angle of the largest gain.
TEST(cli_beam, the_bundled_nec_feed_has_a_whole_beam_table) {
    const std::string e_text = read_file(source_path("examples/nec/dipole_reflector_E.txt"));
    const std::string h_text = read_file(source_path("examples/nec/dipole_reflector_H.txt"));
    const beam_run run(e_text, h_text, {"--beam", "--f-over-d", "0.4"}, "12.968982", "1.2968982");
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    // The files' levels every 5 degrees.
    const auto level = [](const std::string& text, int deg) {
        for (const std::string& line : lines_of(text)) {
            std::istringstream words(line);
            double angle = 0, db = 0;
            if (words >> angle >> db && angle == deg) return db;
        }
        return 1e9;
    };
    std::size_t best = 0;
    for (std::size_t i = 0; i < 71; ++i) {
        for (const char* column : beam_columns) {
            ASSERT_FALSE(run.csv.at(column)[i].empty()) << column << " " << i + 20;
            EXPECT_TRUE(std::isfinite(std::stod(run.csv.at(column)[i]))) << column;
        }
        if (std::stod(run.csv.at("gain_dBi")[i]) > std::stod(run.csv.at("gain_dBi")[best])) best = i;
        const int deg = static_cast<int>(i) + 20;
        if (deg % 5 != 0) continue;
        const bool e_pattern_wider = level(e_text, deg) < level(h_text, deg);
        const bool e_beam_narrower =
            std::stod(run.csv.at("beamwidth_e_deg")[i]) < std::stod(run.csv.at("beamwidth_h_deg")[i]);
        EXPECT_EQ(e_beam_narrower, e_pattern_wider) << deg;
    }
    const std::string& out = run.result.out;
    const std::size_t table = out.find("  Half   f/D       Gain Beamwidth");
    ASSERT_NE(table, std::string::npos);
    std::istringstream rows(out.substr(table));
    std::string line;
    for (int k = 0; k < 3; ++k) std::getline(rows, line);
    for (int deg = 20; deg <= 90; deg += 5) {
        std::getline(rows, line);
        std::istringstream words(line);
        double angle = 0, f_over_d = 0, figures[6] = {};
        words >> angle >> f_over_d;
        for (double& v : figures) words >> v;
        ASSERT_EQ(angle, deg) << line;
        const std::size_t i = static_cast<std::size_t>(deg - 20);
        for (int k = 0; k < 6; ++k) {
            const double decimals = (k == 1 || k == 2) ? 1e-3 : 1e-2;
            EXPECT_NEAR(figures[k], std::stod(run.csv.at(beam_columns[k])[i]), 0.5 * decimals + 1e-12) << line;
        }
    }
    EXPECT_NE(out.find(" Best gain: half-angle " + std::to_string(best + 20) + " degrees"), std::string::npos) << out;
    EXPECT_NE(out.find(" Your dish, f/D 0.4 (half-angle 64.01 degrees): gain "), std::string::npos);
}

// The columns stand after the field and noise columns, and --beam alone
// brings the field analysis with it.
TEST(cli_beam, columns_follow_the_field_and_noise_columns) {
    const std::string e_text = read_file(source_path("examples/nec/dipole_reflector_E.txt"));
    const std::string h_text = read_file(source_path("examples/nec/dipole_reflector_H.txt"));
    const beam_run run(e_text, h_text, {"--beam", "--noise"}, "10", "1");
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const std::string header = lines_of(read_output(run.dir.file("r.csv")))[0];
    EXPECT_NE(header.find(",antenna_temperature_K,g_over_t_dB_per_K,gain_dBi,beamwidth_e_deg,beamwidth_h_deg,"
                          "sidelobe_e_dB,sidelobe_h_dB,cross_polar_peak_dB"),
              std::string::npos)
        << header;
    EXPECT_EQ(header.substr(header.size() - 20), ",cross_polar_peak_dB");
    const beam_run alone(e_text, h_text, {"--beam"}, "10", "1");
    ASSERT_EQ(alone.result.status, 0) << alone.result.err;
    EXPECT_NE(alone.result.out.find("FIELD EFFICIENCIES"), std::string::npos);
    EXPECT_EQ(alone.csv.count("aperture_pct"), 1u);
}

TEST(cli_beam, usage_errors) {
    struct usage_case {
        std::vector<std::string> args;
        const char* err;
    };
    for (const usage_case& c : {
             usage_case{{"--beam=1"}, "talvorin: option '--beam' takes no value. Try 'talvorin --help'.\n"},
             usage_case{{"--beam-page"}, "talvorin: option '--beam-page' needs a file name. Try 'talvorin --help'.\n"},
             usage_case{{"--beam-page="}, "talvorin: option '--beam-page' needs a file name. Try 'talvorin --help'.\n"},
         }) {
        const run_result r = run_talvorin(c.args, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

// A beam page that cannot be begun, or that names another file of the run,
// ends the run with status 1, the old page and CSV file kept as they were;
// one that can is put in with them.
TEST(cli_beam, the_beam_page_goes_in_with_the_other_files_or_none_does) {
    temp_dir dir;
    const std::string e = source_path("examples/nec/dipole_reflector_E.txt");
    const std::string h = source_path("examples/nec/dipole_reflector_H.txt");
    const std::string page = dir.write("page.eps", "old page\n");
    const std::string csv = dir.write("r.csv", "old csv\n");
    struct refusal {
        std::string beam_page, err;
    };
    const std::string missing = dir.file("no-such-folder/beam.pdf");
    for (const refusal& c : {
             refusal{missing, "Cannot open beam page " + missing + ": No such file or directory. \n"},
             refusal{e, "Beam page " + e + " is one of the input files; give another name. \n"},
             refusal{csv, "Beam page " + csv + " is the output file or the CSV file; give another name. \n"},
             refusal{page, "Beam page " + page + " is the output file or the CSV file; give another name. \n"},
         }) {
        const run_result r = run_talvorin({"--dish", "10", "--feed", "1", "--title", "T", "--mono", "--quiet", "--csv",
                                           csv, "--beam-page", c.beam_page, e, h, page},
                                          "");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "3 files specified \n" + c.err);
        EXPECT_EQ(read_file(page), "old page\n");
        EXPECT_EQ(read_file(csv), "old csv\n");
    }
    const std::string beam = dir.file("beam.svg");
    const run_result r = run_talvorin({"--dish", "10", "--feed", "1", "--title", "T", "--mono", "--quiet", "--csv", csv,
                                       "--beam-page", beam, e, h, page},
                                      "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(beam).rfind("<?xml", 0), 0u);
    EXPECT_NE(read_file(page), "old page\n");
    EXPECT_NE(read_file(csv), "old csv\n");
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path()) == std::filesystem::directory_iterator(), false);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 3u);  // nothing left beside them
}

}  // namespace

namespace {

// The README's worked example, the bundled NEC-2 feed on a 3 m dish at
// 1296 MHz, prints the best line the README quotes.
TEST(cli_beam, the_readme_example_prints_what_the_readme_says) {
    const std::string readme = read_file(source_path("README.md"));
    const std::size_t at = readme.find("    Best gain: half-angle");
    ASSERT_NE(at, std::string::npos);
    const std::string quoted = readme.substr(at + 4, readme.find('\n', at) - at - 4);
    temp_dir dir;
    const run_result r =
        run_talvorin({"--beam", "--frequency", "1296", "--dish-m", "3", "--feed-m", "0.3", "--title", "Dipole, 3 m",
                      "--mono", "--quiet", source_path("examples/nec/dipole_reflector_E.txt"),
                      source_path("examples/nec/dipole_reflector_H.txt"), dir.file("dipole3m.eps")},
                     "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n " + quoted + "\n"), std::string::npos) << quoted;
}

}  // namespace
