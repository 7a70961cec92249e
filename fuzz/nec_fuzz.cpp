// talvorin-nec's whole run, in process, on arbitrary NEC-2 output bytes and
// options.
//
// Input layout: the NEC output file's bytes, then optionally a record
// separator byte (0x1e) and the run's set-up: two bytes of flags and up to
// two words separated by 0x1f, the floor and the frequency given as
// options. The first byte:
//   bits 0-1  --e-plane: none, 0, 90, none
//   bit 2     --floor with the first word
//   bit 3     --frequency with the second word
//   bit 4     an E-plane file already there, to be replaced
//   bit 5     an H-plane file already there, to be replaced
//   bit 6     the H-plane file named as the E-plane file (a refusal)
//   bit 7     the E-plane file named as the NEC file (a refusal)
// The second byte:
//   bit 0     --help first; bit 1 --version first
//   bit 2     "--" before the file names
//   bit 3     each option's value as the next argument, not after "="
//   bit 4     an unknown option (a usage error)
//   bit 5     the H-plane file's name left out (a usage error)
//   bit 6     --circular; bit 7 --linear (both: a usage error)
//
// A run that ends with status 0 must have written both pattern files
// complete and printed its one summary line: each file a title line and at
// least two points, angles from 0 to 180 and strictly ascending as written,
// levels from 0 dB to the floor. A stop (status 1) or a usage error (status
// 2) is always allowed, and leaves the files that were there before as they
// were and nothing new: no pattern file, no temporary file. The NEC file is
// never changed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/stop.h"
#include "convert/converter.h"
#include "fuzz_support.h"
#include "support/text.h"

namespace {

constexpr char separator = '\x1e';
constexpr char word_separator = '\x1f';

const char old_e[] = "an E-plane file of an earlier run\n";
const char old_h[] = "an H-plane file of an earlier run\n";

// One pattern file as the run wrote it: heading lines of at most 80
// characters that talvorin reads as text, then the points, each the angle,
// the level and (where the table has the fields) the phase, angles from 0
// to 180 ascending as written, levels from 0 to the floor, phases finite.
void check_pattern(const std::string& text, double floor_db) {
    const std::vector<std::string> lines = lines_of(text);
    if (!ends_with(text, "\n")) violation("pattern file not ending with a line end");
    std::size_t k = 0;
    for (; k < lines.size() && !(lines[k][0] >= '0' && lines[k][0] <= '9'); ++k)
        if (lines[k].size() > 80) violation("heading line longer than 80 characters");
    if (k == 0) violation("pattern file without a heading line");
    if (lines.size() < k + 2) violation("pattern file of fewer than two points");
    double previous = -1.0;
    std::string previous_text;
    for (; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) violation("point line of one word: " + line);
        const std::size_t second = line.find(' ', blank + 1);
        if (second != std::string::npos && line.find(' ', second + 1) != std::string::npos)
            violation("point line of more than three words: " + line);
        const std::string angle_text = line.substr(0, blank);
        char* end = nullptr;
        const double angle = std::strtod(angle_text.c_str(), &end);
        if (*end != '\0' || !(angle >= 0.0 && angle <= 180.0)) violation("angle outside 0..180: " + line);
        const std::string level_text =
            line.substr(blank + 1, second == std::string::npos ? std::string::npos : second - blank - 1);
        const double level = std::strtod(level_text.c_str(), &end);
        // The level is written with two decimals, so it may round up to
        // just past the floor.
        if (*end != '\0' || !(level >= 0.0 && level <= floor_db + 0.005)) violation("level outside 0..floor: " + line);
        if (second != std::string::npos) {
            const double phase = std::strtod(line.c_str() + second + 1, &end);
            if (*end != '\0' || !std::isfinite(phase)) violation("phase not a finite number: " + line);
        }
        if (!(angle > previous) || angle_text == previous_text) violation("angles not ascending: " + line);
        previous = angle;
        previous_text = angle_text;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t at = input.find(separator);
    const std::string_view nec_file = input.substr(0, at);
    const std::string_view setup = at == std::string_view::npos ? std::string_view() : input.substr(at + 1);
    const unsigned flags = setup.empty() ? 0u : static_cast<unsigned char>(setup[0]);
    const unsigned more = setup.size() < 2 ? 0u : static_cast<unsigned char>(setup[1]);
    std::vector<std::string> words(2);
    std::size_t k = 0;
    for (std::size_t i = 2; i < setup.size(); ++i) {
        if (setup[i] == word_separator) {
            if (++k == words.size()) break;
            continue;
        }
        if (setup[i] != '\0') words[k] += setup[i];
    }

    const std::string dir = scratch().path();
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
    std::string nec_name = scratch().write("feed.out", nec_file);
    std::map<std::string, std::string> before = {{"feed.out", std::string(nec_file)}};
    if ((flags & 16u) != 0) before["E.txt"] = old_e;
    if ((flags & 32u) != 0) before["H.txt"] = old_h;
    for (const auto& [name, bytes] : before)
        if (name != "feed.out") scratch().write(name, bytes);
    std::string e_name = (flags & 128u) != 0 ? nec_name : scratch().file("E.txt");
    std::string h_name = (flags & 64u) != 0 ? e_name : scratch().file("H.txt");

    std::vector<std::string> args = {"talvorin-nec"};
    if ((more & 1u) != 0) args.push_back("--help");
    if ((more & 2u) != 0) args.push_back("--version");
    if ((more & 16u) != 0) args.push_back("--unknown");
    if ((more & 64u) != 0) args.push_back("--circular");
    if ((more & 128u) != 0) args.push_back("--linear");
    auto option = [&args, more](const std::string& name, const std::string& value) {
        if ((more & 8u) != 0) {
            args.push_back(name);
            args.push_back(value);
        } else {
            args.push_back(name + "=" + value);
        }
    };
    if ((flags & 3u) == 1u) option("--e-plane", "0");
    if ((flags & 3u) == 2u) option("--e-plane", "90");
    if ((flags & 4u) != 0) option("--floor", words[0]);
    if ((flags & 8u) != 0) option("--frequency", words[1]);
    if ((more & 4u) != 0) args.push_back("--");
    args.push_back(nec_name);
    args.push_back(e_name);
    if ((more & 32u) == 0) args.push_back(h_name);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    int status = 1;
    {
        console_redirect console(in, out, err);
        try {
            status = talvorin_nec_main(static_cast<int>(args.size()), argv.data());
        } catch (const run_stopped&) {
            status = 1;
        }
    }
    // FUZZ_SHOW_STATUS set: each run's status and standard error, to see
    // what a seed reaches.
    if (std::getenv("FUZZ_SHOW_STATUS") != nullptr) std::fprintf(stderr, "status %d\n%s\n", status, err.str().c_str());
    if (status == 0 && (more & 3u) != 0) {
        // Only the usage text or the version line, and no file touched.
        if (!err.str().empty() || out.str().rfind((more & 1u) != 0 ? "Usage: talvorin-nec" : "talvorin-nec ", 0) != 0)
            violation("--help or --version wrote something else");
    } else if (status == 0) {
        if ((more & 48u) != 0) violation("status 0 for a usage error");
        if ((flags & 192u) != 0) violation("status 0 for a run that names one file twice");
        double floor_db = 60.0;
        if ((flags & 4u) != 0) floor_db = std::strtod(words[0].c_str(), nullptr);
        check_pattern(read_file(e_name), floor_db);
        check_pattern(read_file(h_name), floor_db);
        const std::vector<std::string> lines = lines_of(out.str());
        // A cut over a ground plane ends with the floor it was given.
        if (lines.size() != 1 ||
            !(ends_with(out.str(), " angles)\n") || ends_with(out.str(), " below the ground plane)\n")))
            violation("not one summary line");
        before["E.txt"] = "";
        before["H.txt"] = "";
    } else if (status != 1 && status != 2) {
        violation("exit status neither 0, 1 nor 2");
    }
    check_folder(dir, before);
    return 0;
}
