// talvorin-import on openEMS files made to break its reader: shapes the
// library allows that the reader must still get right (a rank of 9, equal
// counts of theta and phi), files it must refuse before reading (data in
// other files, sizes no far field has, angles and frequencies that are not
// numbers), and the library itself failing or crashing, which must end the
// run with one line and status 1, and never by a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/feed_files.h"
#include "support/names.h"
#include "support/run.h"

namespace {

const std::string old_e = "old E-plane file\n0 0\n180 10\n";

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// The data lines of a pattern file after its heading: angle, level, phase.
std::vector<std::vector<double>> data_lines(const std::string& file) {
    std::istringstream in(file);
    std::string line;
    std::getline(in, line);
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<double> row;
        for (double value; words >> value;) row.push_back(value);
        rows.push_back(row);
    }
    return rows;
}

run_result run_import(const temp_dir& dir, const std::vector<std::string>& environment = {}) {
    run_setup s;
    s.program = TALVORIN_IMPORT_EXE;
    s.cwd = dir.path();
    s.environment = environment;
    return run_talvorin({"--floor", "80", "feed.h5", "E.txt", "H.txt"}, s);
}

struct shape_case {
    const char* name;
    nf2ff_recipe recipe;
};

void PrintTo(const shape_case& c, std::ostream* os) { *os << c.name; }

std::vector<shape_case> shape_cases() {
    std::vector<shape_case> cases;
    // Four values of theta and four of phi: the order of the axes can only
    // come from the form of the fields.
    nf2ff_recipe square = nf2ff_grid(60.0, 90.0);
    cases.push_back({"square_grid_real_and_imaginary_phi_by_theta", square});
    square.complex_fields = true;
    square.theta_by_phi = true;
    cases.push_back({"square_grid_complex_theta_by_phi", square});
    // Theta of 19 values as a dataset of shape (19, 1, 1, 1, 1, 1, 1, 1, 1).
    nf2ff_recipe rank_9 = nf2ff_grid(10.0, 90.0);
    rank_9.theta_shape = {19, 1, 1, 1, 1, 1, 1, 1, 1};
    cases.push_back({"theta_of_rank_9", rank_9});
    // The fields with dimensions of 1 between and around theirs.
    nf2ff_recipe padded = nf2ff_grid(30.0, 90.0);
    padded.field_shape = {1, 4, 1, 7, 1};
    cases.push_back({"fields_with_dimensions_of_1", padded});
    return cases;
}

class openems_shape : public testing::TestWithParam<shape_case> {};

// Every angle of both cuts at the closed form's level (to 0.005 dB, the
// files' two decimals) and phase (to 0.05 degree).
TEST_P(openems_shape, converts_to_the_closed_form) {
    const shape_case& c = GetParam();
    temp_dir dir;
    const std::string image = nf2ff_image(c.recipe);
    if (image.empty()) GTEST_SKIP() << "this build writes no HDF5 file";
    dir.write("feed.h5", image);
    const run_result r = run_import(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const analytic_feed& feed = c.recipe.feed;
    for (const char plane : {'E', 'H'}) {
        const auto rows = data_lines(read_output(dir.file(std::string(1, plane) + ".txt")));
        ASSERT_EQ(rows.size(), c.recipe.theta_deg.size()) << plane;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double psi = c.recipe.theta_deg[i];
            const double field =
                plane == 'E' ? feed.e_level(psi) / feed.e_level(0.0) : feed.h_level(psi) / feed.h_level(0.0);
            ASSERT_EQ(rows[i].size(), 3u) << plane << " at " << psi;
            EXPECT_NEAR(rows[i][0], psi, 1e-9);
            EXPECT_NEAR(rows[i][1], -20.0 * std::log10(field), 0.005 + 1e-9) << plane << " at " << psi;
            EXPECT_NEAR(rows[i][2], feed.phase_deg(psi), 0.05) << plane << " at " << psi;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(talvorin_import, openems_shape, testing::ValuesIn(shape_cases()), case_name<shape_case>);

struct refusal {
    const char* name;
    nf2ff_recipe recipe;
    std::string err;  // after "talvorin-import: feed.h5: "
    bool needs_memory_limit = false;
};

void PrintTo(const refusal& c, std::ostream* os) { *os << c.name; }

// A folder shared by the cases whose files name other files in it.
const temp_dir& elsewhere() {
    static const temp_dir dir;
    return dir;
}

std::vector<refusal> refusals() {
    std::vector<refusal> cases;
    nf2ff_recipe one;
    one.theta_deg = {0.0};
    one.phi_deg = {0.0};
    cases.push_back(
        {"single_direction", one, "the far field has fewer than two angles off the axis at phi 0 and 180\n"});
    // openEMS's pair with theta outermost contradicts its form.
    nf2ff_recipe crossed = nf2ff_grid(60.0, 60.0);
    crossed.theta_by_phi = true;
    cases.push_back({"real_and_imaginary_theta_by_phi", crossed,
                     "the fields of f0 are not 6 by 4 (phi by theta, as a _real and _imag pair is)\n"});
    nf2ff_recipe complex_crossed = nf2ff_grid(60.0, 60.0);
    complex_crossed.complex_fields = true;
    cases.push_back({"complex_phi_by_theta", complex_crossed,
                     "the fields of f0 are not 4 by 6 (theta by phi, as a complex dataset is)\n"});
    nf2ff_recipe nan_theta = nf2ff_grid(10.0, 90.0);
    nan_theta.theta_deg[3] = std::nan("");
    cases.push_back({"theta_not_a_number", nan_theta, "/Mesh/theta holds nan, not an angle\n"});
    nf2ff_recipe inf_phi = nf2ff_grid(10.0, 90.0);
    inf_phi.phi_deg[1] = -INFINITY;
    cases.push_back({"phi_infinite", inf_phi, "/Mesh/phi holds -inf, not an angle\n"});
    nf2ff_recipe negative = nf2ff_grid(10.0, 90.0);
    negative.frequencies_hz = {-1e9};
    cases.push_back(
        {"negative_frequency", negative, "the Frequency attribute of /nf2ff holds -1e+09, not a frequency in Hz\n"});
    nf2ff_recipe zero = nf2ff_grid(10.0, 90.0);
    zero.frequencies_hz = {1e9, 0.0};
    cases.push_back({"zero_frequency", zero, "the Frequency attribute of /nf2ff holds 0, not a frequency in Hz\n"});
    nf2ff_recipe external = nf2ff_grid(10.0, 90.0);
    external.theta_external = elsewhere().file("theta.bin");
    cases.push_back({"external_storage", external,
                     "/Mesh/theta keeps its data in another file (external storage), which is not read\n"});
    nf2ff_recipe virtual_set = nf2ff_grid(10.0, 90.0);
    virtual_set.theta_virtual = elsewhere().file("source.h5");
    cases.push_back({"virtual_dataset", virtual_set,
                     "/Mesh/theta is a virtual dataset made of other datasets, which is not read\n"});
    nf2ff_recipe linked = nf2ff_grid(10.0, 90.0);
    linked.nf2ff_linked = elsewhere().file("other.h5");
    cases.push_back({"external_link", linked, "/nf2ff is a link to another file, which is not read\n"});
    nf2ff_recipe declared = nf2ff_grid(10.0, 90.0);
    declared.theta_declared = 100000000;
    cases.push_back({"declared_beyond_any_far_field", declared,
                     "/Mesh/theta declares 100000000 samples, more than the 67108864 of any far field\n"});
    // 7800 by 7800 directions of zero fields, a few KB on the disk: read
    // whole, more than 1 GiB.
    nf2ff_recipe huge;
    for (int k = 0; k < 7800; ++k) {
        huge.theta_deg.push_back(180.0 * k / 7799.0);
        huge.phi_deg.push_back(360.0 * k / 7800.0);
    }
    huge.fields_unwritten = true;
    cases.push_back({"beyond_the_memory_limit", huge,
                     "could not be read by the HDF5 library (it went over its memory limit of 1 GiB)\n", true});
    return cases;
}

class openems_refusal : public testing::TestWithParam<refusal> {};

TEST_P(openems_refusal, says_so_in_one_line_and_writes_nothing) {
    const refusal& c = GetParam();
    if (c.needs_memory_limit && sanitized()) GTEST_SKIP() << "the sanitizers' builds read without the memory limit";
    temp_dir dir;
    const std::string image = nf2ff_image(c.recipe);
    if (image.empty()) GTEST_SKIP() << "this build writes no HDF5 file";
    dir.write("feed.h5", image);
    dir.write("E.txt", old_e);
    const run_result r = run_import(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "talvorin-import: feed.h5: " + c.err);
    EXPECT_EQ(read_file(dir.file("E.txt")), old_e);
    EXPECT_FALSE(file_exists(dir.file("H.txt")));
}

INSTANTIATE_TEST_SUITE_P(talvorin_import, openems_refusal, testing::ValuesIn(refusals()), case_name<refusal>);

// The object of the first frame of a sanitizer's report that is not in the
// sanitizer's own runtime ("libhdf5_serial.so.103+0x24c125)" for a fault in
// the library), or "" when there is none.
std::string first_frame_outside_the_sanitizer(const std::string& report) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t hash = line.find_first_not_of(' ');
        if (hash == std::string::npos || line[hash] != '#' || line.find(" in ") == std::string::npos) continue;
        if (line.find("sanitizer") != std::string::npos || line.find("asan") != std::string::npos) continue;
        const std::size_t open = line.rfind('(');
        if (open == std::string::npos) return line;
        const std::string object = line.substr(open + 1);
        return object.substr(object.rfind('/') == std::string::npos ? 0 : object.rfind('/') + 1);
    }
    return "";
}

// Damaged copies of a valid file, a byte changed at a time all through it,
// as a disk or a transfer damages a file: each run converts it or refuses
// it in one line with status 1 and the old file kept, and none ends by a
// signal, whatever the library meets (some of them crash Debian's HDF5 1.10
// in H5T__conv_struct_opt, in the reading process).
TEST(talvorin_import, damaged_openems_files_end_in_a_conversion_or_one_line) {
    nf2ff_recipe recipe = nf2ff_grid(30.0, 90.0);
    recipe.complex_fields = true;
    recipe.theta_by_phi = true;
    const std::string image = nf2ff_image(recipe);
    if (image.empty()) GTEST_SKIP() << "this build writes no HDF5 file";
    const std::size_t mutants = sanitized() ? 40 : 160;
    int refused = 0;
    for (std::size_t k = 0; k < mutants; ++k) {
        std::string damaged = image;
        const std::size_t at = (k * 7919) % damaged.size();
        damaged[at] = static_cast<char>(k % 2 == 0 ? damaged[at] ^ 0x5a : 0xff);
        temp_dir dir;
        dir.write("feed.h5", damaged);
        dir.write("E.txt", old_e);
        const run_result r = run_import(dir);
        const std::string where = "byte " + std::to_string(at) + ": " + r.err;
        ASSERT_EQ(r.signal, 0) << where;
        ASSERT_TRUE(r.status == 0 || r.status == 1) << where;
        if (r.status == 0) continue;
        ++refused;
        EXPECT_EQ(read_file(dir.file("E.txt")), old_e) << where;
        EXPECT_FALSE(file_exists(dir.file("H.txt"))) << where;
        // Under AddressSanitizer a crash of the library in the reading
        // process is reported on the standard error before the run's line;
        // it must be the library's own, not the reader's.
        if (sanitized() && r.err.find("AddressSanitizer") != std::string::npos) {
            EXPECT_EQ(first_frame_outside_the_sanitizer(r.err).find("libhdf5"), 0u) << where;
            EXPECT_NE(r.err.find("\ntalvorin-import: feed.h5: could not be read by the HDF5 library ("),
                      std::string::npos)
                << where;
            continue;
        }
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << where;
        EXPECT_EQ(r.err.rfind("talvorin-import: feed.h5: ", 0), 0u) << where;
    }
    EXPECT_GT(refused, 0);
}

#if defined(TALVORIN_FAULT_LIBRARY)

// The calls of each kind a clean conversion of recipe makes.
std::map<std::string, long> call_counts(const temp_dir& dir) {
    const std::string counts = dir.file("counts");
    EXPECT_EQ(run_import(dir, {std::string("LD_PRELOAD=") + TALVORIN_FAULT_LIBRARY, "FAULT_COUNTS=" + counts}).status,
              0);
    std::map<std::string, long> table;
    std::istringstream in(read_file(counts));
    std::string kind;
    for (long n; in >> kind >> n;) table[kind] = n;
    return table;
}

// The library failing at each close (EIO), or dying at each open and each
// read of the file (SIGSEGV, as a damaged file makes it): every run ends
// with status 0 and the new files, or status 1, one line and the old file;
// the reading process's crash is named as such, never the program's own.
TEST(talvorin_import, openems_library_failure_or_crash_ends_in_one_line) {
    temp_dir dir;
    const std::string image = nf2ff_image(nf2ff_grid(10.0, 90.0));
    if (image.empty()) GTEST_SKIP() << "this build writes no HDF5 file";
    dir.write("feed.h5", image);
    const std::map<std::string, long> counts = call_counts(dir);
    int crashes_named = 0, closes_refused = 0;
    for (const auto& [kind, how] : std::vector<std::pair<std::string, std::string>>{
             {"close", "FAULT_ERRNO=EIO"}, {"open", "FAULT_SIGNAL=11"}, {"read", "FAULT_SIGNAL=11"}}) {
        const long total = counts.count(kind) ? counts.at(kind) : 0;
        ASSERT_GT(total, 0) << kind;
        for (long n = 1; n <= total; ++n) {
            temp_dir run;
            run.write("feed.h5", image);
            run.write("E.txt", old_e);
            const run_result r = run_import(run, {std::string("LD_PRELOAD=") + TALVORIN_FAULT_LIBRARY,
                                                  "FAULT_KIND=" + kind, "FAULT_N=" + std::to_string(n), how});
            const std::string where = kind + " " + std::to_string(n) + " " + how + ": " + r.err;
            if (r.signal == 11) continue;  // the fault hit this process itself, not the library's
            ASSERT_EQ(r.signal, 0) << where;
            if (r.status == 0) {
                EXPECT_NE(read_file(run.file("E.txt")), old_e) << where;
                continue;
            }
            EXPECT_EQ(r.status, 1) << where;
            EXPECT_EQ(read_file(run.file("E.txt")), old_e) << where;
            EXPECT_FALSE(file_exists(run.file("H.txt"))) << where;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << where;
            if (r.err ==
                "talvorin-import: feed.h5: could not be read by the HDF5 library (it ended by signal 11, "
                "Segmentation fault)\n")
                ++crashes_named;
            if (r.err == "talvorin-import: feed.h5: cannot be closed by the HDF5 library (cut short or damaged)\n")
                ++closes_refused;
        }
    }
    EXPECT_GT(crashes_named, 0);
    EXPECT_GT(closes_refused, 0);
}

#endif

}  // namespace
