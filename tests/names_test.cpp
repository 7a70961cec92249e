// File names as people give them, through the real executable with its
// answers piped: names in double quotes, empty names on the command line,
// pages named as images, and a standard input that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command.h"
#include "support/dialogue.h"
#include "support/names.h"
#include "support/run.h"
#include "support/text.h"

namespace {

const std::string uniform = "0 0\n180 0\n";

struct uniform_files {
    temp_dir dir;
    uniform_files() {
        dir.write("E.txt", uniform);
        dir.write("H.txt", uniform);
        dir.write("My E plane.txt", uniform);
    }
};

// ---------------------------------------------------------------------------
// An answer that begins with a double quote is the name up to the next one.

struct quoted_case {
    std::string name;
    std::string input;  // the whole input of the run
    std::string page;   // the page written, in the run's folder
};

class quoted_name : public testing::TestWithParam<quoted_case> {};

TEST_P(quoted_name, is_read_to_its_closing_quote) {
    const uniform_files files;
    const run_result r = run_talvorin({}, GetParam().input, files.dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "0 files specified \n");
    EXPECT_TRUE(starts_with(read_file(files.dir.file(GetParam().page)), "%!PS-Adobe"));
}

INSTANTIATE_TEST_SUITE_P(
    names, quoted_name,
    testing::Values(quoted_case{"with_blanks", "10 0\n\"My E plane.txt\"\nH.txt\nout.eps\nT\nn\n", "out.eps"},
                    // A name without a closing quote is the rest of its line,
                    // and the title is still the line after it.
                    quoted_case{"unclosed", "10 0\nE.txt\nH.txt\n\"my page.eps\nT\nn\n", "my page.eps"},
                    quoted_case{"quoted_without_blanks", "10 0\n\"E.txt\" \"H.txt\" \"out.eps\"\nT\nn\n", "out.eps"}),
    case_name<quoted_case>);

// ---------------------------------------------------------------------------
// An empty name on the command line is said to be empty, naming which.

struct empty_case {
    std::string name;
    std::vector<std::string> args;
    std::string cannot_open;  // the console's line before the reason
    std::string err;          // after the count line
};

class empty_name : public testing::TestWithParam<empty_case> {};

TEST_P(empty_name, names_the_file_that_is_empty) {
    const uniform_files files;
    std::vector<std::string> args = {"--dish", "10", "--feed", "0"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const run_result r = run_talvorin(args, "", files.dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(r.out, GetParam().cannot_open)) << r.out;
    EXPECT_EQ(r.err, "3 files specified \n" + GetParam().err);
    EXPECT_EQ(folder_entries(files.dir.path()), (std::set<std::string>{"E.txt", "H.txt", "My E plane.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    names, empty_name,
    testing::Values(
        empty_case{"e_plane", {"", "H.txt", "out.eps"}, cannot_open_input, "The E-plane file name is empty. \n"},
        empty_case{"h_plane", {"E.txt", "", "out.eps"}, cannot_open_input, "The H-plane file name is empty. \n"},
        empty_case{"output", {"E.txt", "H.txt", ""}, cannot_open_output, "The output file name is empty. \n"}),
    case_name<empty_case>);

// ---------------------------------------------------------------------------
// A page named as an image is still EPS, and the user is told before the
// title question.

struct image_case {
    std::string name;
    std::string page;
};

class image_name : public testing::TestWithParam<image_case> {};

TEST_P(image_name, is_written_as_eps_with_a_warning) {
    const uniform_files files;
    const std::string& page = GetParam().page;
    const run_result r = run_talvorin({"E.txt", "H.txt", page}, "10 0\nT\nn\n", files.dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "3 files specified \nWarning: " + page +
                         ": the page is written as Encapsulated PostScript; name it .eps, .pdf or .svg for another "
                         "format. \n");
    EXPECT_TRUE(starts_with(read_file(files.dir.file(page)), "%!PS-Adobe"));
    EXPECT_TRUE(ends_with(r.out, closing));
}

INSTANTIATE_TEST_SUITE_P(names, image_name,
                         testing::Values(image_case{"png", "feed.png"}, image_case{"jpg", "feed.jpg"},
                                         image_case{"jpeg_upper_case", "FEED.JPEG"}, image_case{"gif", "feed.gif"},
                                         image_case{"bmp", "feed.bmp"}, image_case{"tif", "feed.tif"},
                                         image_case{"tiff", "feed.Tiff"}, image_case{"webp", "feed.webp"}),
                         case_name<image_case>);

// Names that only look like images, or are the formats' own, get no warning.
TEST(image_name, other_endings_get_no_warning) {
    for (const std::string page : {"feed.eps", "feed.ps", "feed.png.eps", "png", "feed_png"}) {
        const uniform_files files;
        const run_result r = run_talvorin({"E.txt", "H.txt", page}, "10 0\nT\nn\n", files.dir.path());
        EXPECT_EQ(r.status, 0) << page;
        EXPECT_EQ(r.err, "3 files specified \n") << page;
    }
}

// ---------------------------------------------------------------------------
// A standard input that fails to be read is said to, with its reason.

TEST(standard_input, that_cannot_be_read_is_named_with_its_reason) {
    SKIP_ON_WINDOWS("a folder as standard input, through a POSIX shell");
    const uniform_files files;
    for (const std::string args : {"", "E.txt H.txt out.eps", "--dish 10 --feed 0 E.txt H.txt out.eps"}) {
        const command_result r = run_command("cd " + shell_quoted(files.dir.path()) + " && (" +
                                             shell_quoted(TALVORIN_EXE) + " " + args + " < . 2>err.txt >/dev/null)");
        EXPECT_EQ(r.status, 1) << args;
        const std::string err = read_file(files.dir.file("err.txt"));
        EXPECT_TRUE(ends_with(err, "Standard input: Is a directory. \n")) << args << ": " << err;
        EXPECT_FALSE(file_exists(files.dir.file("out.eps"))) << args;
    }
}

}  // namespace
