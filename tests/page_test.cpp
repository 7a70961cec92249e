// The page's fonts: the width table that centres the PDF's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "page/fonts.h"
#include "support/command.h"
#include "support/run.h"

namespace {

// The widths are the fonts' published metrics: the table in the sources is
// what the generator makes of the installed AFM files now.
TEST(page_fonts, width_table_is_the_one_the_metric_files_give) {
    const std::string afm_folder = "/usr/share/fonts/type1/urw-base35";
    if (!std::filesystem::exists(afm_folder + "/NimbusRoman-Bold.afm"))
        GTEST_SKIP() << "fonts-urw-base35 is not installed";
    if (!have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    const command_result generated =
        run_command("python3 " + shell_quoted(source_path("tools/font_widths.py")) + " " + shell_quoted(afm_folder));
    ASSERT_EQ(generated.status, 0) << generated.output;
    const std::string table = read_file(source_path("src/page/font_widths.cpp"));
    EXPECT_EQ(generated.output, table) << first_difference(generated.output, table);
}

// A text's width is the sum of its characters' widths at the size; codes
// below 32 have none. Widths from the fonts' metrics: Times-Bold A 722,
// space 250; Helvetica-Bold 0 556; Symbol l (lambda) 549; WinAnsi 0x97
// (em dash) 1000 in Times-BoldItalic.
TEST(page_fonts, text_width_sums_the_character_widths_at_the_size) {
    struct width_case {
        page::font face;
        double size_pt;
        const char* encoded;
        double width_pt;
    };
    const width_case cases[] = {
        {page::font::times_bold, 18, "A A", 18 * (722 + 250 + 722) / 1000.0},
        {page::font::helvetica_bold, 10, "00", 10 * 2 * 556 / 1000.0},
        {page::font::symbol, 12, " l", 12 * (250 + 549) / 1000.0},
        {page::font::times_bold_italic, 12, "\x97", 12.0},
        {page::font::times_bold, 18, "\t\x01", 0.0},
        {page::font::times_bold, 18, "", 0.0},
    };
    for (const width_case& c : cases)
        EXPECT_DOUBLE_EQ(page::text_width(c.face, c.size_pt, c.encoded), c.width_pt)
            << page::postscript_name(c.face) << " \"" << c.encoded << "\"";
}

}  // namespace
