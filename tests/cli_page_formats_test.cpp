// Whole runs of the real executable that write the page as PDF or SVG: the
// dialogue and table as for the EPS, the files valid for the standard tools,
// titles that arrive as typed, the same drawing as the EPS page (rendered
// and compared as pictures by tests/tools/page_ink.py), the curve colours,
// and the failures of an output that cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/run.h"
#include "support/text.h"

namespace {

const std::string eps_closing = "\n\n Use Ghostscript to view or print output file.\n";
const std::string pdf_closing = "\n\n Use a PDF viewer to view or print output file.\n";
const std::string svg_closing = "\n\n Use a web browser to view or print output file.\n";

// The example horn of the README with a title that needs escaping in every
// format: markup characters, quotes, a backslash and parentheses.
const std::string markup_title = "Horn & <feed> \"q\" 'a' \\ (x)";

std::string answers_for(const std::string& title, bool colour) {
    return "10\n1\n" + title + "\n" + (colour ? "y" : "n") + "\n";
}

// One run on a feed's two example pattern files, in its own folder; the
// page is written there under output_name.
struct feed_run {
    temp_dir dir;
    run_result result;
    std::string page;  // full path of the page

    feed_run(const std::string& feed, const std::string& output_name, const std::string& answers) {
        page = dir.file(output_name);
        result =
            run_talvorin({source_path("examples/" + feed + "_E.txt"), source_path("examples/" + feed + "_H.txt"), page},
                         answers, dir.path());
    }
};

// page_ink.py, the picture comparison, on two pages or one.
command_result page_ink(const std::string& arguments) {
    return run_command("python3 " + shell_quoted(source_path("tests/tools/page_ink.py")) + " " + arguments);
}

// The tools a check needs; the check is skipped, saying which is missing,
// when one is not installed (.ci/run installs them all).
#define REQUIRE_PROGRAMS(...)                 \
    for (const char* program : {__VA_ARGS__}) \
        if (!have_program(program)) GTEST_SKIP() << program << " is not installed"

// ------------------------------------------------------------ the page runs

struct page_case {
    const char* name;
    const char* output;  // the output name: its ending picks the format
    bool colour;
    const char* closing;
};
void PrintTo(const page_case& c, std::ostream* os) { *os << c.name; }

const page_case page_cases[] = {
    {"pdf_colour", "horn.pdf", true, "pdf"},
    {"pdf_upper_case_name_monochrome", "HORN.PDF", false, "pdf"},
    {"svg_colour", "horn.svg", true, "svg"},
    {"svg_mixed_case_name_monochrome", "Horn.Svg", false, "svg"},
};

bool is_pdf(const page_case& c) { return std::string(c.closing) == "pdf"; }

class page_format : public testing::TestWithParam<page_case> {};

TEST_P(page_format, dialogue_and_table_as_for_the_eps_only_the_closing_line_differs) {
    const page_case& c = GetParam();
    const std::string answers = answers_for(markup_title, c.colour);
    const feed_run page("horn", c.output, answers);
    const feed_run eps("horn", "horn.eps", answers);
    ASSERT_EQ(page.result.status, 0) << page.result.err;
    ASSERT_EQ(eps.result.status, 0) << eps.result.err;
    ASSERT_TRUE(ends_with(eps.result.out, eps_closing));
    const std::string closing = is_pdf(c) ? pdf_closing : svg_closing;
    const std::string wanted = eps.result.out.substr(0, eps.result.out.size() - eps_closing.size()) + closing;
    EXPECT_EQ(page.result.out, wanted) << first_difference(page.result.out, wanted);
    // The error stream names the output file only in the arguments count.
    EXPECT_EQ(page.result.err, eps.result.err);
    // Nothing but the page in the folder: no temporary file left.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(page.dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{c.output});
}

TEST_P(page_format, file_passes_the_format_checks) {
    const page_case& c = GetParam();
    const feed_run run("horn", c.output, answers_for(markup_title, c.colour));
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const std::string file = shell_quoted(run.page);
    if (is_pdf(c)) {
        REQUIRE_PROGRAMS("qpdf", "pdfinfo", "pdftotext");
        EXPECT_EQ(read_file(run.page).rfind("%PDF-1.4\n", 0), 0u);
        const command_result check = run_command("qpdf --check " + file);
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
        const command_result info = run_command("pdfinfo " + file);
        EXPECT_NE(info.output.find("Pages:           1\n"), std::string::npos) << info.output;
        EXPECT_NE(info.output.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info.output;
        // Real text: the title and the labels.
        const command_result text = run_command("pdftotext " + file + " -");
        for (const std::string& words :
             {markup_title, std::string("Dish diameter = 10 \xce\xbb"), std::string("E-plane"), std::string("H-plane"),
              std::string("KESTA 1997"), std::string("0 dB"), std::string("MAX Possible Efficiency"),
              std::string("AFTER LOSSES:"), std::string("REAL WORLD at least 15% lower"), std::string("Feed Blockage"),
              std::string("Parabolic Dish f/D"), std::string("Efficiency %"), std::string("8 dB")})
            EXPECT_NE(text.output.find(words), std::string::npos) << words << " in\n" << text.output;
    } else {
        REQUIRE_PROGRAMS("xmllint");
        const command_result lint = run_command("xmllint --noout " + file);
        EXPECT_EQ(lint.status, 0) << lint.output;
        EXPECT_EQ(lint.output, "");
        // The size of the EPS bounding box (490 by 655 points), in points.
        const command_result size =
            run_command("xmllint --xpath \"concat(/*/@width, ' ', /*/@height, ' ', /*/@viewBox)\" " + file);
        EXPECT_EQ(size.output, "490pt 655pt 60 77 490 655\n");
    }
}

// The render comparison, once for each format: the drawing itself is held
// exactly by the in-process tests of describe_page and of each writer.
class page_render : public testing::TestWithParam<page_case> {};

TEST_P(page_render, renders_as_the_eps_page) {
    const page_case& c = GetParam();
    REQUIRE_PROGRAMS("python3", "gs");
    if (is_pdf(c)) {
        REQUIRE_PROGRAMS("pdftoppm");
    } else {
        REQUIRE_PROGRAMS("chromium");
    }
    const std::string answers = answers_for(markup_title, c.colour);
    const feed_run page("horn", c.output, answers);
    const feed_run eps("horn", "horn.eps", answers);
    ASSERT_EQ(page.result.status, 0) << page.result.err;
    const command_result same = page_ink("compare " + shell_quoted(eps.page) + " " + shell_quoted(page.page));
    EXPECT_EQ(same.status, 0) << same.output;
    // The drawing of another feed on the same page does not pass.
    const feed_run other("cos2", c.output, answers);
    ASSERT_EQ(other.result.status, 0) << other.result.err;
    const command_result different = page_ink("compare " + shell_quoted(eps.page) + " " + shell_quoted(other.page));
    EXPECT_EQ(different.status, 1) << different.output;
}

TEST_P(page_format, colour_page_shows_the_four_curve_colours_monochrome_none) {
    const page_case& c = GetParam();
    REQUIRE_PROGRAMS("python3", is_pdf(c) ? "pdftoppm" : "chromium");
    const feed_run run("horn", c.output, answers_for(markup_title, c.colour));
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const command_result colours = page_ink("colours " + shell_quoted(run.page));
    EXPECT_EQ(colours.status, 0) << colours.output;
    EXPECT_EQ(colours.output, c.colour ? "red green blue pink black\n" : "black\n");
}

INSTANTIATE_TEST_SUITE_P(runs, page_format, testing::ValuesIn(page_cases),
                         [](const testing::TestParamInfo<page_case>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(formats, page_render, testing::Values(page_cases[0], page_cases[2]),
                         [](const testing::TestParamInfo<page_case>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------------- titles

struct title_case {
    const char* name;
    const char* typed;
    const char* in_pdf;  // the text pdftotext finds: WinAnsiEncoding, '?' for the rest
    const char* in_svg;  // the characters of the SVG's text
};
void PrintTo(const title_case& c, std::ostream* os) { *os << c.name; }

const title_case title_cases[] = {
    {"markup_and_quotes", "A&B <c> \"d\" 'e' &amp;", "A&B <c> \"d\" 'e' &amp;", "A&B <c> \"d\" 'e' &amp;"},
    {"backslashes_and_parentheses", "C:\\dish\\ (f/D) ((x)", "C:\\dish\\ (f/D) ((x)", "C:\\dish\\ (f/D) ((x)"},
    {"utf8_as_typed", "\xce\xbb/4 choke \xe2\x80\x94 M\xc3\xbcller", "?/4 choke \xe2\x80\x94 M\xc3\xbcller",
     "\xce\xbb/4 choke \xe2\x80\x94 M\xc3\xbcller"},
    {"windows_1252_bytes", "caf\xe9 \x96 \x80", "caf\xc3\xa9 \xe2\x80\x93 \xe2\x82\xac",
     "caf\xc3\xa9 \xe2\x80\x93 \xe2\x82\xac"},
    {"control_characters_dropped",
     "a\x01"
     "b\tc\x1b"
     "d",
     "abcd", "abcd"},
};

class page_title : public testing::TestWithParam<title_case> {};

TEST_P(page_title, pdf_shows_the_title_centred_in_win_ansi) {
    REQUIRE_PROGRAMS("pdftotext", "qpdf");
    const title_case& c = GetParam();
    const feed_run run("horn", "t.pdf", answers_for(c.typed, true));
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run_command("qpdf --check " + shell_quoted(run.page)).status, 0);
    const command_result text = run_command("pdftotext " + shell_quoted(run.page) + " -");
    EXPECT_EQ(text.output.substr(0, text.output.find('\n')), c.in_pdf);
    // Centred on 306 points with the fonts' widths: the first line's box
    // (pdftotext measures with the same standard widths) is symmetric.
    const command_result boxes = run_command("pdftotext -bbox-layout " + shell_quoted(run.page) + " -");
    const std::size_t line = boxes.output.find("<line ");
    ASSERT_NE(line, std::string::npos) << boxes.output;
    auto attribute = [&](const std::string& name) {
        const std::size_t at = boxes.output.find(name + "=\"", line) + name.size() + 2;
        return std::atof(boxes.output.c_str() + at);
    };
    EXPECT_NEAR((attribute("xMin") + attribute("xMax")) / 2, 306, 0.5);
}

TEST_P(page_title, svg_shows_the_title_as_typed) {
    REQUIRE_PROGRAMS("xmllint");
    const title_case& c = GetParam();
    const feed_run run("horn", "t.svg", answers_for(c.typed, false));
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const std::string file = shell_quoted(run.page);
    EXPECT_EQ(run_command("xmllint --noout " + file).status, 0);
    // The document's title and the first text element, as an XML reader
    // gives them (xmllint ends the string with a line end).
    EXPECT_EQ(run_command("xmllint --xpath \"string(//*[local-name()='title'])\" " + file).output,
              c.in_svg + std::string("\n"));
    EXPECT_EQ(run_command("xmllint --xpath \"string((//*[local-name()='text'])[1])\" " + file).output,
              c.in_svg + std::string("\n"));
}

INSTANTIATE_TEST_SUITE_P(titles, page_title, testing::ValuesIn(title_cases),
                         [](const testing::TestParamInfo<title_case>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------- given answers

// Answers given as options reach the PDF and SVG as they reach the EPS: the
// title and the colour, no question asked.
TEST(page_options, title_and_colour_given_before_the_run) {
    REQUIRE_PROGRAMS("pdftotext", "xmllint", "python3", "pdftoppm");
    for (const std::string name : {"given.pdf", "given.svg"}) {
        temp_dir dir;
        const std::string page = dir.file(name);
        const run_result result =
            run_talvorin({"--dish", "10", "--feed", "1", "--title", "Given & (typed) <no>", "--colour",
                          source_path("examples/horn_E.txt"), source_path("examples/horn_H.txt"), page},
                         "", dir.path());
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.find("Title line for output graph"), std::string::npos) << result.out;
        const std::string title =
            ends_with(name, ".pdf")
                ? run_command("pdftotext " + shell_quoted(page) + " -").output
                : run_command("xmllint --xpath \"string(//*[local-name()='title'])\" " + shell_quoted(page)).output;
        EXPECT_EQ(title.substr(0, title.find('\n')), "Given & (typed) <no>");
        if (ends_with(name, ".pdf")) {
            EXPECT_EQ(page_ink("colours " + shell_quoted(page)).output, "red green blue pink black\n");
        }
    }
}

// ----------------------------------------------------------------- failures

TEST(page_failure, pdf_in_a_missing_folder_cannot_be_opened) {
    const feed_run run("horn", "missing/horn.pdf", answers_for("t", false));
    EXPECT_EQ(run.result.status, 1);
    EXPECT_TRUE(ends_with(run.result.out, "Cannot open output file. \n")) << run.result.out;
    EXPECT_TRUE(ends_with(run.result.err, "Output file " + run.page + ": No such file or directory. \n"))
        << run.result.err;
}

// The PDF file's own byte offsets hold on every system: startxref names
// where the cross-reference table starts, and each of its entries where its
// object starts. A PDF written through a text-mode file on Windows gets a
// CR before every LF and fails this; the other checks of the page need host
// tools that the Windows build's tests cannot run.
TEST(pdf_file, offsets_point_at_the_table_and_the_objects) {
    const feed_run run("horn", "horn.pdf", answers_for("Horn", true));
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const std::string pdf = read_file(run.page);
    EXPECT_EQ(pdf.find('\r'), std::string::npos) << "a carriage return in the PDF file";
    const std::size_t mark = pdf.rfind("startxref\n");
    ASSERT_NE(mark, std::string::npos);
    const std::size_t table = std::stoul(pdf.substr(mark + 10));
    ASSERT_LT(table, pdf.size());
    ASSERT_EQ(pdf.compare(table, 5, "xref\n"), 0) << "startxref does not point at the table";
    std::istringstream entries(pdf.substr(table + 5));
    int first = -1, count = 0;
    entries >> first >> count;
    ASSERT_EQ(first, 0);
    ASSERT_GT(count, 1);
    std::string offset, generation, kind;
    entries >> offset >> generation >> kind;  // the head of the free list
    for (int object = 1; object < count; ++object) {
        SCOPED_TRACE("object " + std::to_string(object));
        ASSERT_TRUE(entries >> offset >> generation >> kind);
        EXPECT_EQ(kind, "n");
        const std::size_t at = std::stoul(offset);
        const std::string head = std::to_string(object) + " 0 obj\n";
        ASSERT_LT(at, pdf.size());
        EXPECT_EQ(pdf.compare(at, head.size(), head), 0) << pdf.substr(at, head.size());
    }
}

TEST(page_failure, svg_on_a_full_device_cannot_be_written) {
    SKIP_ON_WINDOWS("/dev/full and links are POSIX's");
    temp_dir dir;
    // A link named like an SVG page to a device that takes no data.
    const std::string link = dir.file("full.svg");
    std::filesystem::create_symlink("/dev/full", link);
    const run_result result =
        run_talvorin({source_path("examples/horn_E.txt"), source_path("examples/horn_H.txt"), link},
                     answers_for("t", false), dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(ends_with(result.out, "Cannot write output file. \n")) << result.out;
}

}  // namespace
