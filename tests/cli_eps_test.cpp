// Whole runs of the real executable that end in the EPS page: the page byte
// for byte against expectations built independently from the drawing rules
// (tests/tools/make_eps_expected.py), the output file failures, and every
// page rendered by Ghostscript without an error or a warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command.h"
#include "support/names.h"
#include "support/run.h"
#include "support/text.h"

namespace {

const std::string closing_message = "\n\n Use Ghostscript to view or print output file.\n";
const std::string uniform_pattern = "0 0\n180 0\n";

// A run with both pattern files and the output name on the command line.
struct page_run {
    temp_dir dir;
    run_result result;
    std::string eps_path;

    page_run(const std::string& e_pattern, const std::string& h_pattern, const std::string& answers,
             const std::string& output_name = "out.eps") {
        const std::string e_path = dir.write("e.pat", e_pattern);
        const std::string h_path = dir.write("h.pat", h_pattern);
        eps_path = output_name[0] == '/' ? output_name : dir.file(output_name);
        result = run_talvorin({e_path, h_path, eps_path}, answers, dir.path());
    }
    std::string eps() const { return read_output(eps_path); }
};

TEST(cli_eps, uniform_feed_page_matches_expectation) {
    const page_run run(uniform_pattern, uniform_pattern, "10\n0\nUniform feed (reference)\nn\n");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_TRUE(ends_with(run.result.out, closing_message));
    const std::string wanted = expected("eps_uniform.eps");
    EXPECT_EQ(run.eps(), wanted) << first_difference(run.eps(), wanted);
}

TEST(cli_eps, horn_patterns_colour_page_matches_expectation) {
    // Tapered patterns, a blocking feed and a title that needs escaping.
    const page_run run(expected("eps_horn_e.pat"), expected("eps_horn_h.pat"), "25\n2\nHorn (test) \\ x\nyes\n");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    const std::string wanted = expected("eps_horn.eps");
    EXPECT_EQ(run.eps(), wanted) << first_difference(run.eps(), wanted);
}

TEST(cli_eps, prompted_output_name_leaves_its_line_end_to_the_header) {
    temp_dir dir;
    const std::string e_path = dir.write("e.pat", uniform_pattern);
    const std::string h_path = dir.write("h.pat", uniform_pattern);
    const run_result result = run_talvorin({e_path, h_path}, "10\n0\nasked.eps\nAsked title\ny\n", dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string eps = read_output(dir.file("asked.eps"));
    EXPECT_NE(eps.find("%%Title: (Asked title) \n"), std::string::npos);
    EXPECT_NE(eps.find("\n1 0 0 setrgbcolor\n"), std::string::npos);
    EXPECT_TRUE(ends_with(eps, "restore\nshowpage\n%%EOF\n"));
}

TEST(cli_eps, full_disk_is_a_write_failure) {
    SKIP_ON_WINDOWS("/dev/full is a POSIX device");
    const page_run run(uniform_pattern, uniform_pattern, "10\n0\nT\nn\n", "/dev/full");
    EXPECT_EQ(run.result.status, 1);
    EXPECT_TRUE(ends_with(run.result.out, "Cannot write output file. \n")) << run.result.out;
    EXPECT_EQ(run.result.out.find("Use Ghostscript"), std::string::npos);
}

TEST(cli_eps, output_in_missing_directory_cannot_be_opened) {
    const page_run run(uniform_pattern, uniform_pattern, "10\n0\nT\nn\n", "missing/out.eps");
    EXPECT_EQ(run.result.status, 1);
    EXPECT_TRUE(ends_with(run.result.out, "Cannot open output file. \n")) << run.result.out;
    EXPECT_EQ(run.result.out.find("Title line"), std::string::npos);
}

// ------------------------------------------------------------- Ghostscript

struct page_case {
    const char* name;
    std::string e_pattern;  // the E-plane file, or the name of a file in tests/expected
    std::string answers;
    std::string h_pattern = "eps_horn_h.pat";  // the same for the H-plane
    static std::string text_of(const std::string& pattern) {
        return pattern.find('\n') == std::string::npos ? expected(pattern) : pattern;
    }
};
void PrintTo(const page_case& c, std::ostream* os) { *os << c.name; }

class ghostscript : public testing::TestWithParam<page_case> {};

TEST_P(ghostscript, renders_page_without_error_or_warning) {
    SKIP_ON_WINDOWS("Ghostscript runs on the host");
    if (!have_ghostscript()) GTEST_SKIP() << "gs is not on PATH";
    const page_run run(page_case::text_of(GetParam().e_pattern), page_case::text_of(GetParam().h_pattern),
                       GetParam().answers);
    ASSERT_EQ(run.result.status, 0) << run.result.out << run.result.err;
    const std::string png_path = run.dir.file("page.png");
    const command_result rendered = render_page(run.eps_path, png_path);
    EXPECT_EQ(rendered.status, 0) << rendered.output;
    for (const char* sign : {"Error", "error", "Warning", "warning"})
        EXPECT_EQ(rendered.output.find(sign), std::string::npos) << rendered.output;
    EXPECT_FALSE(read_file(png_path).empty());
}

INSTANTIATE_TEST_SUITE_P(pages, ghostscript,
                         testing::Values(page_case{"uniform_monochrome", uniform_pattern, "10\n0\nUniform feed\nn\n"},
                                         page_case{"horn_colour", "eps_horn_e.pat", "25\n2\nHorn\ny\n"},
                                         page_case{"empty_title", uniform_pattern, "10\n1\n\ny\n"},
                                         page_case{"title_with_parentheses_and_backslashes", "eps_horn_e.pat",
                                                   "25\n2\n) show (x) \\ (unbalanced \\\\ f(D)) \\\n y\n"},
                                         page_case{"title_with_control_characters", uniform_pattern,
                                                   "10\n0\ntab\there \x1b[0m end\\\nn\n"},
                                         page_case{"long_title_and_huge_dish", uniform_pattern,
                                                   "1000\n12.5\n" + std::string(100, '(') + "\nY\n"},
                                         // Both levels at 0 degrees lie below the plot's -40 dB floor; the
                                         // H-plane curve follows a stroke, so it has no current point to go on from.
                                         page_case{"patterns_starting_below_floor", "0 50\n5 60\n10 0\n180 0\n",
                                                   "10\n1\nLow axis\nn\n", "0 50\n5 60\n10 0\n180 0\n"}),
                         case_name<page_case>);

}  // namespace
