// The text far-field formats: CST's ASCII export and .ffs source file,
// FEKO's .ffe file, HFSS's report CSV and GRASP's .cut file; and the
// detection of every format from a file's content.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/constants.h"
#include "base/messages.h"
#include "convert/formats.h"
#include "convert/words.h"
#include "input/text_file.h"
#include "numeric/elementary.h"
#include "text/decimal.h"
#include "text/number_text.h"

namespace {

using text_words::contains_nocase;
using text_words::is_space;
using text_words::next_word;
using text_words::starts_with_nocase;

// Changes the ASCII letters alone and leaves every other byte as it is, so the result does not
// depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

// Returns a view into the caller's characters, not a copy. A view taken of lines::text therefore
// holds good only until the next call of next().
std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && is_space(text[begin])) ++begin;
    while (end > begin && is_space(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The white-space-separated words of line.
std::vector<std::string_view> words_of(std::string_view line) {
    // The words are views into line, so they must not outlive the text behind it. next_word moves
    // pos past each word it returns, and an empty word ends the loop.
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    for (std::string_view word = next_word(line, pos); !word.empty(); word = next_word(line, pos))
        words.push_back(word);
    return words;
}

// Reads every word of line as a number into numbers; false when a word is
// not a number.
bool numbers_of(std::string_view line, std::vector<double>& numbers) {
    // Clearing first lets callers reuse one vector for every row. A blank line gives true with no
    // numbers, so callers that need a certain count must test the size as well. After false the
    // vector holds the numbers before the word at fault.
    numbers.clear();
    for (std::string_view word : words_of(line)) {
        double value = 0.0;
        if (!parse_decimal_word(word, value)) return false;
        numbers.push_back(value);
    }
    return true;
}

bool is_blank(std::string_view line) { return trimmed(line).empty(); }

std::string line_text(long line) { return "line " + std::to_string(line); }

std::string count_text(long long n) { return std::to_string(n); }

// Turns magnitude and phase in degrees into real and imaginary parts: magnitude 2 at 90 degrees
// gives 0 and 2, apart from rounding.
field_value polar(double magnitude, double phase_deg) {
    const double a = phase_deg * pi / 180.0;
    return {magnitude * elementary::cos(a), magnitude * elementary::sin(a)};
}

// A line reader that counts lines.
struct lines {
    // Keeps a reference, so the stream must outlive the reader. The readers that take a lines
    // object go on from the place where their caller stopped.
    explicit lines(std::istream& stream) : in(stream) {}
    std::istream& in;
    long number = 0;
    std::string text;
    // Replaces text and raises number together, so an error message built from number names the
    // line now in text. False means that no further line could be had; stream_failure then tells a
    // read error from the plain end of the file.
    bool next() {
        const line_read read = read_whole_line(in, text);
        if (read == line_read::end) return false;
        ++number;
        // number is already raised here, so the exception carries the number of the long line
        // itself. It passes out through the readers and through detect_text_format, neither of
        // which catches it.
        if (read == line_read::too_long) throw line_too_long{number};
        return true;
    }
    // The next line that is not blank.
    bool next_filled() {
        while (next())
            if (!is_blank(text)) return true;
        return false;
    }
};

// Tests bad() and not fail(), because reaching the end of a file is the normal way for a reader's
// loop to stop. Readers ask this before they report missing data, so that a read error is not
// taken for an incomplete file.
std::string stream_failure(std::istream& in) { return in.bad() ? messages::cannot_read_to_end.text : ""; }

// --- CST ---------------------------------------------------------------

// The heading of CST's ASCII export with the blanks inside and before each
// bracket and parenthesis taken out, so that every column is one word:
// "Theta[deg.] Phi[deg.] Abs(Dir.)[dBi] Abs(Theta)[dBi] Phase(Theta)[deg.] ..."
std::vector<std::string> cst_columns(std::string_view heading) {
    // Traced on "Abs( Dir. ) [dBi ]": the blanks within the parentheses and the bracket are
    // dropped because depth is 1 there, and the blank before "[" because a bracket follows it. The
    // result is the single word "Abs(Dir.)[dBi]".
    std::string compact;
    int depth = 0;
    for (std::size_t i = 0; i < heading.size(); ++i) {
        const char c = heading[i];
        if (c == '(' || c == '[') ++depth;
        // A closing bracket without an opening one must not take depth below zero, or the next
        // opening bracket would bring it back to 0 and the blanks inside would split the column.
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (is_space(c)) {
            if (depth > 0) continue;
            // Looks past the whole run of blanks, so several blanks before a bracket are all
            // dropped. Blanks before anything else are kept and separate the columns.
            std::size_t j = i;
            while (j < heading.size() && is_space(heading[j])) ++j;
            if (j < heading.size() && (heading[j] == '[' || heading[j] == '(')) continue;
        }
        compact += c;
    }
    std::vector<std::string> columns;
    for (std::string_view word : words_of(compact)) columns.emplace_back(word);
    return columns;
}

// Expects the heading in file.text, where read_cst left it, and reads the rows from the line after
// it. Columns are found by name, so their order and any further columns between them do not
// matter.
std::string read_cst_ascii(lines& file, far_field_collector& collector) {
    const std::vector<std::string> columns = cst_columns(file.text);
    int theta = -1, phi = -1, abs_theta = -1, phase_theta = -1, abs_phi = -1, phase_phi = -1;
    std::string unit;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string name = lowered(columns[i]);
        const int index = static_cast<int>(i);
        if (starts_with(name, "theta")) theta = index;
        if (starts_with(name, "phi")) phi = index;
        if (starts_with(name, "abs(theta)")) {
            abs_theta = index;
            // 10 is the length of "abs(theta)", so "abs(theta)[dbi]" leaves "[dbi]". The unit of
            // this column decides how the magnitudes of both components are read.
            unit = name.substr(10);
        }
        if (starts_with(name, "phase(theta)")) phase_theta = index;
        if (starts_with(name, "abs(phi)")) abs_phi = index;
        if (starts_with(name, "phase(phi)")) phase_phi = index;
    }
    if (theta < 0 || phi < 0) return messages::cst_no_angle_columns.text;
    if (abs_theta < 0 || phase_theta < 0 || abs_phi < 0 || phase_phi < 0) return messages::cst_no_field_columns.text;
    // Magnitudes in dB (dBi, dBV/m) are 20 log10 of the field; in volts a
    // field; otherwise (directivity or gain as a plain ratio) a power.
    const bool in_db = unit.find("db") != std::string::npos;
    // A unit such as "[dbv/m]" holds a "v" too, so decibels have to be ruled out first.
    const bool in_volts = !in_db && unit.find('v') != std::string::npos;
    // needed is one more than the highest column used. With the six columns at 0, 1, 3, 4, 5 and 6
    // it is 7, and a row that lacks an eighth, unused column is still read.
    int needed = 0;
    for (int column : {theta, phi, abs_theta, phase_theta, abs_phi, phase_phi})
        if (column + 1 > needed) needed = column + 1;
    std::vector<double> numbers;
    while (file.next()) {
        const std::string_view text = trimmed(file.text);
        // Skips the ruled line of dashes under the heading as well as blank lines. This has to
        // come before numbers_of, which would refuse the dashes as no number.
        if (text.empty() || text.find_first_not_of("- \t") == std::string_view::npos) continue;
        if (!numbers_of(text, numbers)) return messages::fill(messages::reader_not_numbers, {line_text(file.number)});
        if (static_cast<int>(numbers.size()) < needed)
            return messages::fill(messages::reader_numbers_count,
                                  {line_text(file.number), count_text(static_cast<long long>(numbers.size())),
                                   count_text(static_cast<long long>(columns.size()))});
        // Brings each kind of value to a field magnitude: 20 dB gives 10, volts stay as they are,
        // and a power ratio of 4 gives 2. A ratio of zero or below gives 0, since the square root
        // of a negative value would put a NaN into the fields.
        auto magnitude = [&](double value) {
            if (in_db) return elementary::pow10(value / 20.0);
            if (in_volts) return value;
            return value > 0.0 ? std::sqrt(value) : 0.0;
        };
        // The frequency is passed as 0 because this reader takes none from the file.
        collector.add(
            0.0, numbers[static_cast<std::size_t>(theta)], numbers[static_cast<std::size_t>(phi)],
            polar(magnitude(numbers[static_cast<std::size_t>(abs_theta)]),
                  numbers[static_cast<std::size_t>(phase_theta)]),
            polar(magnitude(numbers[static_cast<std::size_t>(abs_phi)]), numbers[static_cast<std::size_t>(phase_phi)]));
    }
    return stream_failure(file.in);
}

// Works from key line to key line: each known "//" line tells what the values after it are, and
// other lines are passed over. The counts of phi and theta samples must come before the block they
// describe, and the frequencies before the blocks if these are to get one.
std::string read_cst_ffs(lines& file, far_field_collector& collector) {
    std::vector<double> frequencies_hz;
    long long frequency_count = -1;
    long long phi_count = -1, theta_count = -1;
    // Counts the finished blocks and serves as index into frequencies_hz, so the first block takes
    // the first frequency listed, the second block the second.
    std::size_t block = 0;
    std::vector<double> numbers;
    bool any_block = false;
    bool pending = true;  // file.text holds a line not yet looked at
    // The first pass must look at the line read_cst has already read; reading on at once would
    // lose it. The power section below sets pending for the same reason.
    while (pending || file.next()) {
        pending = false;
        const std::string_view text = trimmed(file.text);
        if (starts_with(text, "// Data Type")) {
            if (!file.next_filled()) break;
            if (lowered(trimmed(file.text)) != "farfield")
                return messages::fill(messages::cst_not_farfield, {line_text(file.number), trimmed(file.text)});
        } else if (starts_with(text, "// #Frequencies")) {
            if (!file.next_filled()) break;
            double n = 0.0;
            // The value must be whole and within range before it is cast. The limit of 1e6 also
            // keeps the product with 4 in the power section small.
            if (!parse_decimal_word(trimmed(file.text), n) || n < 0.0 || n != std::floor(n) || n > 1e6)
                return messages::fill(messages::cst_no_frequency_count, {line_text(file.number)});
            frequency_count = static_cast<long long>(n);
        } else if (starts_with(text, "// Radiated/Accepted/Stimulated Power")) {
            // Four numbers for each frequency: three powers and the frequency in Hz.
            const long long wanted = 4 * (frequency_count < 0 ? 1 : frequency_count);
            // Counts numbers, not lines, so the four values may stand on one line or on four.
            long long got = 0;
            while (got < wanted && file.next_filled()) {
                // A line that is not all numbers ends the list early. It may be the next key line,
                // so it is left pending for the outer loop instead of being read past.
                if (!numbers_of(trimmed(file.text), numbers) || numbers.empty()) {
                    pending = true;
                    break;
                }
                for (double value : numbers) {
                    // The fourth number of each group is the frequency: with two frequencies there
                    // are eight numbers, and those at positions 3 and 7, counted from 0, are kept.
                    if (got % 4 == 3) frequencies_hz.push_back(value);
                    ++got;
                }
            }
        } else if (starts_with(text, "// >> Total #phi samples")) {
            // The line gives the phi count first, then the theta count. Both must be whole and at
            // least 1, and the limit on their product keeps the number of rows wanted well within
            // a long long. These tests come before the casts below.
            if (!file.next_filled() || !numbers_of(trimmed(file.text), numbers) || numbers.size() < 2 ||
                numbers[0] < 1.0 || numbers[1] < 1.0 || numbers[0] != std::floor(numbers[0]) ||
                numbers[1] != std::floor(numbers[1]) || numbers[0] * numbers[1] > 1e12)
                return messages::fill(messages::cst_no_sample_counts, {line_text(file.number)});
            phi_count = static_cast<long long>(numbers[0]);
            theta_count = static_cast<long long>(numbers[1]);
        } else if (starts_with(text, "// >> Phi, Theta")) {
            // The two counts are set and cleared together, so testing one of them is enough.
            if (phi_count < 0) return messages::fill(messages::cst_block_without_counts, {line_text(file.number)});
            const long heading_line = file.number;
            const long long wanted = phi_count * theta_count;
            // Hz to MHz: 1e10 becomes 10000. A block beyond the listed frequencies gets 0.
            const double mhz = block < frequencies_hz.size() ? frequencies_hz[block] / 1e6 : 0.0;
            long long got = 0;
            while (got < wanted && file.next()) {
                const std::string_view row = trimmed(file.text);
                if (row.empty()) continue;
                // A "//" line within the rows ends the block, which is then reported as cut short
                // with the rows found so far. Any other line without six numbers is reported as a
                // bad row.
                if (!numbers_of(row, numbers) || numbers.size() < 6) {
                    if (starts_with(row, "//")) break;
                    return messages::fill(messages::cst_not_a_sample_row, {line_text(file.number)});
                }
                // The file puts phi before theta while the collector takes theta first, hence
                // numbers[1] before numbers[0].
                collector.add(mhz, numbers[1], numbers[0], {numbers[2], numbers[3]}, {numbers[4], numbers[5]});
                ++got;
            }
            if (got < wanted)
                return messages::fill(messages::reader_samples_cut_short,
                                      {std::to_string(heading_line), count_text(got), count_text(wanted)});
            any_block = true;
            ++block;
            // Forgets the counts, so the next block must bring its own and cannot be read with
            // those of the block before.
            phi_count = theta_count = -1;
        }
    }
    const std::string failure = stream_failure(file.in);
    if (!failure.empty()) return failure;
    if (!any_block) return messages::cst_no_block.text;
    return "";
}

// --- FEKO --------------------------------------------------------------

// The value after "#Key:" in a heading line of an .ffe file.
bool ffe_key(std::string_view text, std::string_view key, std::string_view& value) {
    // value is set on a match alone and is a view into text. The key is compared without regard to
    // case and includes its colon, so the rest of the line is the value.
    if (!starts_with_nocase(text, key)) return false;
    value = trimmed(text.substr(key.size()));
    return true;
}

// The quoted names of a column heading: #"Theta" "Phi" "Re(Etheta)" ...
std::vector<std::string> quoted_names(std::string_view text) {
    std::vector<std::string> names;
    std::size_t pos = 0;
    while ((pos = text.find('"', pos)) != std::string_view::npos) {
        const std::size_t end = text.find('"', pos + 1);
        // A quote that is never closed ends the list; the names found before it are kept.
        if (end == std::string_view::npos) break;
        names.push_back(lowered(text.substr(pos + 1, end - pos - 1)));
        pos = end + 1;
    }
    return names;
}

}  // namespace

std::string read_feko(std::istream& in, far_field_collector& collector) {
    lines file(in);
    // Stays in force until another "#Frequency:" line replaces it, and is 0 for a file that has
    // none.
    double frequency_mhz = 0.0;
    long long theta_count = -1, phi_count = -1;
    int columns[6] = {-1, -1, -1, -1, -1, -1};  // theta, phi, Re/Im E(theta), Re/Im E(phi)
    bool has_heading = false;
    long long rows = 0;
    long block_line = 0;
    std::vector<double> done_frequencies;
    bool any_block = false;
    std::vector<double> numbers;

    // Closes the block being read: checks its row count, records its frequency and asks for a new
    // column heading. Without a heading it does nothing, so it may be called at each of several
    // key lines in a row. Returns the error's text, or "" when all is well.
    auto end_block = [&]() -> std::string {
        if (!has_heading) return "";
        // The check needs both counts; a file that leaves one out is taken with the rows it has.
        // With counts of 37 and 72 fewer than 2664 rows are an error.
        if (theta_count > 0 && phi_count > 0 && rows < theta_count * phi_count)
            return messages::fill(messages::reader_samples_cut_short,
                                  {std::to_string(block_line), count_text(rows), count_text(theta_count * phi_count)});
        if (rows > 0) {
            // Two blocks at one frequency would mix their samples in the collector, which is told
            // them apart by frequency alone.
            for (double done : done_frequencies)
                if (done == frequency_mhz)
                    return messages::fill(messages::feko_two_blocks, {general_text(frequency_mhz)});
            done_frequencies.push_back(frequency_mhz);
            any_block = true;
        }
        has_heading = false;
        rows = 0;
        return "";
    };

    while (file.next()) {
        const std::string_view text = trimmed(file.text);
        if (text.empty() || starts_with(text, "**") || starts_with(text, "##")) continue;
        if (text[0] == '#') {
            std::string_view value;
            const bool begins_block = ffe_key(text, "#Frequency:", value) || ffe_key(text, "#Request Name:", value) ||
                                      ffe_key(text, "#Configuration Name:", value);
            // Once rows have been read, any "#" line ends the block, whether or not it is one of
            // the three keys that begin a new one.
            if (begins_block || (has_heading && rows > 0)) {
                // This must come before the frequency below is replaced, because end_block records
                // the finished block under the frequency still held in frequency_mhz.
                const std::string wrong = end_block();
                if (!wrong.empty()) return wrong;
            }
            if (ffe_key(text, "#Frequency:", value)) {
                double hz = 0.0;
                // Written as a negated comparison so that a NaN is refused too, along with zero
                // and negative values.
                if (!parse_decimal_word(value, hz) || !(hz > 0.0))
                    return messages::fill(messages::feko_no_frequency, {line_text(file.number)});
                frequency_mhz = hz / 1e6;
            } else if (ffe_key(text, "#No. of Theta Samples:", value) || ffe_key(text, "#No. of Phi Samples:", value)) {
                double n = 0.0;
                // With each count at most 1e9 their product is at most 1e18, which end_block can
                // form in a long long without overflow.
                if (!parse_decimal_word(value, n) || n < 1.0 || n != std::floor(n) || n > 1e9)
                    return messages::fill(messages::feko_no_sample_count, {line_text(file.number)});
                (contains_nocase(text, "Theta") ? theta_count : phi_count) = static_cast<long long>(n);
            } else if (ffe_key(text, "#Coordinate System:", value)) {
                if (lowered(value) != "spherical")
                    return messages::fill(messages::feko_not_spherical, {line_text(file.number), value});
            } else if (text.find('"') != std::string_view::npos) {
                const std::vector<std::string> names = quoted_names(text);
                static const char* const wanted[6] = {"theta",      "phi",      "re(etheta)",
                                                      "im(etheta)", "re(ephi)", "im(ephi)"};
                for (int k = 0; k < 6; ++k) {
                    // Starts each search afresh, so a column missing from this heading is reported
                    // and not filled with its place in an earlier block's heading.
                    columns[k] = -1;
                    for (std::size_t i = 0; i < names.size(); ++i)
                        if (names[i] == wanted[k]) columns[k] = static_cast<int>(i);
                    if (columns[k] < 0)
                        return messages::fill(messages::feko_missing_column, {line_text(file.number), wanted[k]});
                }
                has_heading = true;
                rows = 0;
                block_line = file.number;
            }
            continue;
        }
        if (!has_heading) return messages::fill(messages::feko_row_before_heading, {line_text(file.number)});
        if (!numbers_of(text, numbers)) return messages::fill(messages::reader_not_numbers, {line_text(file.number)});
        int needed = 0;
        for (int column : columns)
            if (column + 1 > needed) needed = column + 1;
        // Columns after the last one used may be missing from a row; the six that are used must be
        // there, because at() does not check its index.
        if (static_cast<int>(numbers.size()) < needed)
            return messages::fill(
                messages::reader_numbers_count,
                {line_text(file.number), count_text(static_cast<long long>(numbers.size())), std::to_string(needed)});
        auto at = [&](int k) { return numbers[static_cast<std::size_t>(columns[k])]; };
        collector.add(frequency_mhz, at(0), at(1), {at(2), at(3)}, {at(4), at(5)});
        ++rows;
    }
    const std::string failure = stream_failure(in);
    if (!failure.empty()) return failure;
    // No "#" line follows the last block, so it is closed here. The read error is asked for first,
    // or a file broken off by one would be reported as short of rows.
    const std::string wrong = end_block();
    if (!wrong.empty()) return wrong;
    if (!any_block) return messages::feko_no_block.text;
    return "";
}

namespace {

// --- HFSS --------------------------------------------------------------

// The cells of a CSV line, quotes taken off.
std::vector<std::string> csv_cells(std::string_view line) {
    // A quote switches the quoted state and is dropped; a comma inside quotes stays in its cell.
    // The last cell is added after the loop, so a line with n separating commas gives n + 1 cells,
    // and a trailing comma gives an empty one.
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back(trimmed(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.emplace_back(trimmed(cell));
    return cells;
}

// The unit in the brackets of a column name, lower case: "ghz" of
// "freq [ghz]"; "" without brackets.
std::string unit_of(const std::string& name) {
    const std::size_t open = name.find('[');
    // The search starts at the opening bracket, so a "]" that stands before it cannot make the
    // length of the unit negative.
    const std::size_t close = name.find(']', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return "";
    return std::string(trimmed(std::string_view(name).substr(open + 1, close - open - 1)));
}

// Hz per unit of a frequency unit; 0 for none known.
double hertz_per(const std::string& unit) {
    // Compares lower case exactly; read_hfss lowers the column names before it takes units from
    // them.
    if (unit == "hz") return 1.0;
    if (unit == "khz") return 1e3;
    if (unit == "mhz") return 1e6;
    if (unit == "ghz") return 1e9;
    if (unit == "thz") return 1e12;
    return 0.0;
}

// Volts per unit of a field column ("v", "mv"); 1 for none.
double volts_per(const std::string& unit) {
    if (unit == "mv") return 1e-3;
    if (unit == "uv") return 1e-6;
    if (unit == "nv") return 1e-9;
    if (unit == "kv") return 1e3;
    return 1.0;
}

// The frequency in a column name's variables, as in "re(retheta) [v] -
// freq='10ghz' phi='0deg'"; 0 for none.
double frequency_in_name(const std::string& name) {
    const std::size_t at = name.find("freq='");
    if (at == std::string::npos) return 0.0;
    // Traced on "freq='10ghz'": 6 is the length of "freq='", so value is "10ghz". The scan for
    // digits stops at "g", leaving the number 10 and the unit "ghz", and the result is 1e10 Hz. An
    // unknown unit gives 0, the same as no frequency.
    const std::size_t begin = at + 6, end = name.find('\'', begin);
    if (end == std::string::npos) return 0.0;
    const std::string value = name.substr(begin, end - begin);
    std::size_t digits = 0;
    while (digits < value.size() && (std::string("0123456789.+-e").find(value[digits]) != std::string::npos)) ++digits;
    // An "e" that starts the unit is no exponent.
    while (digits > 0 && value[digits - 1] == 'e') --digits;
    double number = 0.0;
    if (!parse_decimal_word(value.substr(0, digits), number)) return 0.0;
    return number * hertz_per(value.substr(digits));
}

}  // namespace

std::string read_hfss(std::istream& in, far_field_collector& collector) {
    lines file(in);
    if (!file.next_filled()) return messages::reader_empty.text;
    // All names are in lower case from here on, which the patterns, the units and the search for
    // the frequency rely on.
    const std::vector<std::string> names = [&] {
        std::vector<std::string> list;
        for (const std::string& cell : csv_cells(file.text)) list.push_back(lowered(cell));
        return list;
    }();
    // The values index patterns, column, radians and values alike, and kinds is their size. The
    // field kinds must stay after phi, because the search below runs from re_t to the end.
    enum { freq, theta, phi, re_t, im_t, re_p, im_p, db_t, ang_t, db_p, ang_p, mag_t, mag_p, kinds };
    static const char* const patterns[kinds] = {
        "",          "",          "",        "re(retheta)",  "im(retheta)", "re(rephi)", "im(rephi)", "db(retheta)",
        "(retheta)", "db(rephi)", "(rephi)", "mag(retheta)", "mag(rephi)"};
    int column[kinds];
    for (int& c : column) c = -1;
    bool radians[kinds] = {};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        int kind = -1;
        if (starts_with(name, "freq")) kind = freq;
        if (starts_with(name, "theta")) kind = theta;
        if (starts_with(name, "phi")) kind = phi;
        for (int k = re_t; k < kinds && kind < 0; ++k) {
            // The phase patterns lack the "ang_deg" or "ang_rad" in front of them. It is put on
            // here, and the one that fits tells the unit of the phase.
            if (k == ang_t || k == ang_p) {
                const bool deg = starts_with(name, std::string("ang_deg") + patterns[k]);
                const bool rad = starts_with(name, std::string("ang_rad") + patterns[k]);
                if (deg || rad) {
                    kind = k;
                    radians[k] = rad;
                }
            } else if (starts_with(name, patterns[k])) {
                kind = k;
            }
        }
        // A column of no known kind is passed over, and its cells are never read as numbers.
        if (kind < 0) continue;
        if (kind == theta || kind == phi) radians[kind] = unit_of(name) == "rad";
        // A report with one column per curve, such as "re(retheta)" for phi='0deg' and again for
        // phi='90deg', ends here: the reader wants one column of each kind, with theta and phi in
        // columns of their own.
        if (column[kind] >= 0)
            return messages::fill(messages::hfss_two_columns, {kind == freq    ? "the frequency"
                                                               : kind == theta ? "theta"
                                                               : kind == phi   ? "phi"
                                                                               : patterns[kind]});
        column[kind] = static_cast<int>(i);
    }
    if (column[theta] < 0 || column[phi] < 0) return messages::hfss_no_angle_columns.text;
    // Each form counts only when both components are complete. If a report has more than one, the
    // rows below take real and imaginary parts first, then dB with phase, then magnitude with
    // phase.
    const bool parts = column[re_t] >= 0 && column[im_t] >= 0 && column[re_p] >= 0 && column[im_p] >= 0;
    const bool polar_db = column[db_t] >= 0 && column[ang_t] >= 0 && column[db_p] >= 0 && column[ang_p] >= 0;
    const bool polar_mag = column[mag_t] >= 0 && column[ang_t] >= 0 && column[mag_p] >= 0 && column[ang_p] >= 0;
    if (!parts && !polar_db && !polar_mag) return messages::hfss_no_field_columns.text;
    double frequency_hz_per = 0.0;
    if (column[freq] >= 0) {
        frequency_hz_per = hertz_per(unit_of(names[static_cast<std::size_t>(column[freq])]));
        if (frequency_hz_per == 0.0) frequency_hz_per = 1e9;  // HFSS's default unit
    }
    // The first column name that states a frequency decides. It is used when the report has no
    // frequency column.
    double fixed_mhz = 0.0;
    for (const std::string& name : names)
        if (fixed_mhz == 0.0) fixed_mhz = frequency_in_name(name) / 1e6;
    // An absent column gets the factor 1, since its index of -1 must not be used on names.
    auto scale = [&](int kind) {
        return column[kind] < 0 ? 1.0 : volts_per(unit_of(names[static_cast<std::size_t>(column[kind])]));
    };
    const double scales[4] = {scale(re_t), scale(im_t), scale(re_p), scale(im_p)};
    const double mag_scales[2] = {scale(mag_t), scale(mag_p)};

    bool any = false;
    while (file.next()) {
        if (is_blank(file.text)) continue;
        const std::vector<std::string> cells = csv_cells(file.text);
        double values[kinds] = {};
        // Every recognised column must hold a number in each row, even one that the chosen form
        // does not use.
        for (int k = 0; k < kinds; ++k) {
            if (column[k] < 0) continue;
            const std::size_t at = static_cast<std::size_t>(column[k]);
            // A row may be shorter than the heading as long as the missing cells belong to unused
            // columns.
            if (at >= cells.size())
                return messages::fill(messages::hfss_cells_count,
                                      {line_text(file.number), count_text(static_cast<long long>(cells.size())),
                                       count_text(static_cast<long long>(names.size()))});
            // The message counts columns from 1, hence at + 1.
            if (!parse_decimal_word(cells[at], values[k]))
                return messages::fill(messages::hfss_cell_not_number,
                                      {line_text(file.number), cells[at], std::to_string(at + 1)});
        }
        const double to_deg = 180.0 / pi;
        const double theta_deg = radians[theta] ? values[theta] * to_deg : values[theta];
        const double phi_deg = radians[phi] ? values[phi] * to_deg : values[phi];
        field_value e_theta, e_phi;
        if (parts) {
            e_theta = {values[re_t] * scales[0], values[im_t] * scales[1]};
            e_phi = {values[re_p] * scales[2], values[im_p] * scales[3]};
        } else {
            const double angle_t = radians[ang_t] ? values[ang_t] * to_deg : values[ang_t];
            const double angle_p = radians[ang_p] ? values[ang_p] * to_deg : values[ang_p];
            // Levels in dB are 20 log10 of the field, so -20 gives 0.1; no voltage unit is applied
            // to them. Plain magnitudes are scaled to volts, so 5 in "[mv]" gives 0.005.
            const double mag_t_v = polar_db ? elementary::pow10(values[db_t] / 20.0) : values[mag_t] * mag_scales[0];
            const double mag_p_v = polar_db ? elementary::pow10(values[db_p] / 20.0) : values[mag_p] * mag_scales[1];
            e_theta = polar(mag_t_v, angle_t);
            e_phi = polar(mag_p_v, angle_p);
        }
        // The column's unit gives Hz and the division MHz: 10 in a GHz column becomes 10000.
        const double mhz = column[freq] >= 0 ? values[freq] * frequency_hz_per / 1e6 : fixed_mhz;
        collector.add(mhz, theta_deg, phi_deg, e_theta, e_phi);
        any = true;
    }
    const std::string failure = stream_failure(in);
    if (!failure.empty()) return failure;
    if (!any) return messages::hfss_no_rows.text;
    return "";
}

namespace {

// --- GRASP -------------------------------------------------------------

struct cut_header {
    // Sample i of a cut lies at v_ini + i * v_inc, while constant is the angle held fixed. icut
    // tells which of the two is theta.
    double v_ini = 0.0, v_inc = 0.0, constant = 0.0;
    long long v_num = 0;
    // ncomp is the number of field components in a row, each of them two numbers, so a row has at
    // least 2 * ncomp numbers.
    int icomp = 0, icut = 0, ncomp = 0;
};

// Both ends of the range are allowed. A NaN fails the first comparison, so a value that passes can
// be cast to an integer.
bool whole(double value, double low, double high) {
    return value == std::floor(value) && value >= low && value <= high;
}

// Reads the line V_INI V_INC V_NUM C ICOMP ICUT NCOMP.
bool read_cut_header(std::string_view line, cut_header& header) {
    std::vector<double> n;
    // Exactly seven numbers are asked for because detect_text_format knows a GRASP file by this
    // line alone. The ranges are wider than what read_grasp takes, so that an unsupported ICOMP,
    // ICUT or NCOMP gets its own message there.
    if (!numbers_of(trimmed(line), n) || n.size() != 7) return false;
    if (!whole(n[2], 1.0, 1e9) || !whole(n[4], 1.0, 9.0) || !whole(n[5], 1.0, 9.0) || !whole(n[6], 1.0, 9.0))
        return false;
    // header is written after all the tests, so it keeps its values when the line is refused.
    header.v_ini = n[0];
    header.v_inc = n[1];
    header.v_num = static_cast<long long>(n[2]);
    header.constant = n[3];
    header.icomp = static_cast<int>(n[4]);
    header.icut = static_cast<int>(n[5]);
    header.ncomp = static_cast<int>(n[6]);
    return true;
}

}  // namespace

// Reads cut after cut: a text line, whose content is not used, the parameter line, and then as
// many rows as V_NUM says.
std::string read_grasp(std::istream& in, far_field_collector& collector) {
    lines file(in);
    std::vector<double> numbers;
    bool any = false;
    while (file.next()) {
        if (is_blank(file.text) && any) continue;  // blank lines after the last cut
        // The text line; then the parameters.
        if (!file.next())
            return stream_failure(in).empty()
                       ? messages::fill(messages::grasp_no_parameters, {std::to_string(file.number)})
                       : stream_failure(in);
        cut_header header;
        if (!read_cut_header(file.text, header))
            return messages::fill(messages::grasp_bad_parameters, {line_text(file.number)});
        if (header.icomp != 1 && header.icomp != 3)
            return messages::fill(messages::grasp_icomp, {line_text(file.number), std::to_string(header.icomp)});
        if (header.icut != 1 && header.icut != 2)
            return messages::fill(messages::grasp_icut, {line_text(file.number), std::to_string(header.icut)});
        if (header.ncomp != 2 && header.ncomp != 3)
            return messages::fill(messages::grasp_ncomp, {line_text(file.number), std::to_string(header.ncomp)});
        const long header_line = file.number;
        for (long long i = 0; i < header.v_num; ++i) {
            if (!file.next()) {
                const std::string failure = stream_failure(in);
                if (!failure.empty()) return failure;
                return messages::fill(messages::grasp_cut_short,
                                      {std::to_string(header_line), count_text(i), count_text(header.v_num)});
            }
            // With three components a row must have six numbers, though the third component is not
            // used.
            if (!numbers_of(trimmed(file.text), numbers) || numbers.size() < 2 * static_cast<std::size_t>(header.ncomp))
                return messages::fill(messages::grasp_not_a_row,
                                      {line_text(file.number), std::to_string(2 * header.ncomp)});
            // Worked out from i for each row, so rounding does not add up along the cut: from -180
            // in steps of 1, row 270 is at 90.
            const double v = header.v_ini + static_cast<double>(i) * header.v_inc;
            // With ICUT 1 the cut runs along theta at a fixed phi; with 2 it runs along phi at a
            // fixed theta.
            const double theta = header.icut == 1 ? v : header.constant;
            const double phi = header.icut == 1 ? header.constant : v;
            const field_value first(numbers[0], numbers[1]), second(numbers[2], numbers[3]);
            field_value e_theta = first, e_phi = second;
            if (header.icomp == 3) {
                // Ludwig's third definition, co-polar along x:
                // co = cos(phi) E(theta) - sin(phi) E(phi),
                // cross = sin(phi) E(theta) + cos(phi) E(phi).
                const double c = elementary::cos(phi * pi / 180.0), s = elementary::sin(phi * pi / 180.0);
                // Undoes the rotation above by its transpose. At phi = 90, c is 0 and s is 1, so
                // E(theta) is the cross-polar part and E(phi) is minus the co-polar part.
                e_theta = c * first + s * second;
                e_phi = -s * first + c * second;
            }
            collector.add(0.0, theta, phi, e_theta, e_phi);
        }
        any = true;
    }
    const std::string failure = stream_failure(in);
    if (!failure.empty()) return failure;
    if (!any) return messages::grasp_no_cut.text;
    return "";
}

// The first filled line decides between the two CST formats and stays in file.text. Both readers
// must therefore be given this same lines object and begin with the line it holds.
std::string read_cst(std::istream& in, far_field_collector& collector) {
    lines file(in);
    if (!file.next_filled()) return stream_failure(in).empty() ? messages::reader_empty.text : stream_failure(in);
    if (starts_with(trimmed(file.text), "//")) return read_cst_ffs(file, collector);
    return read_cst_ascii(file, collector);
}

namespace {

// The names of the formats, in the order of far_field_format.
constexpr const char* format_names[] = {"", "nec", "openems", "cst", "feko", "hfss", "grasp"};

}  // namespace

// The format is used directly as index, so format_names needs an entry for every value of
// far_field_format; a format added to one must be added to the other at the same place.
const char* format_name(far_field_format format) { return format_names[static_cast<int>(format)]; }

far_field_format format_named(std::string_view name) {
    // Names must match exactly, in lower case: "CST" gives unknown.
    for (int k = 1; k < static_cast<int>(std::size(format_names)); ++k)
        if (name == format_names[k]) return static_cast<far_field_format>(k);
    return far_field_format::unknown;
}

const char* format_list() { return "nec, openems, cst, feko, hfss and grasp"; }

// Uses up eight bytes, and on a shorter file leaves the stream in a failed state, so the caller
// must clear and rewind it before reading the content. The stream should be binary, as text mode
// on Windows may change the line ends within the signature.
bool has_hdf5_signature(std::istream& in) {
    static const char signature[8] = {'\x89', 'H', 'D', 'F', '\r', '\n', '\x1a', '\n'};
    char head[8] = {};
    in.read(head, 8);
    return in.gcount() == 8 && std::string_view(head, 8) == std::string_view(signature, 8);
}

// Reads on until a format is recognised, at worst to the end, so the stream must be rewound before
// a reader gets it. Tests on words a format is known by come before the GRASP test, which has just
// the shape of a line to go by.
far_field_format detect_text_format(std::istream& in) {
    lines file(in);
    long filled = 0;  // lines that are not blank
    while (file.next()) {
        const std::string_view text = trimmed(file.text);
        if (text.empty()) continue;
        ++filled;
        if (starts_with(text, "// CST Farfield Source") || starts_with(text, "// >> Phi, Theta"))
            return far_field_format::cst;
        if (starts_with_nocase(text, "##File Type: Far field") ||
            (text[0] == '#' && contains_nocase(text, "\"Theta\"") && contains_nocase(text, "\"Phi\"")))
            return far_field_format::feko;
        // The comma separates the two formats whose first line names theta and phi: without one it
        // is CST's export, with one it may be an HFSS report.
        if (filled == 1 && starts_with_nocase(text, "Theta") && contains_nocase(text, "Phi") &&
            text.find(',') == std::string_view::npos)
            return far_field_format::cst;
        if (filled == 1 && text.find(',') != std::string_view::npos && contains_nocase(text, "Theta") &&
            (contains_nocase(text, "rETheta") || contains_nocase(text, "rEPhi")))
            return far_field_format::hfss;
        if (contains_nocase(text, "RADIATION PATTERNS") || contains_nocase(text, "NUMERICAL ELECTROMAGNETICS CODE"))
            return far_field_format::nec;
        // A GRASP file has no fixed words, so it is known by its parameter line, which follows the
        // text line of the first cut.
        if (filled == 2) {
            cut_header header;
            if (read_cut_header(text, header)) return far_field_format::grasp;
        }
        // Ends the full set of tests after 200 lines. The loop below goes on from the next line
        // and looks for the NEC heading alone.
        if (file.number >= 200) break;
    }
    // A NEC-2 output holds its tables far into the file.
    while (file.next())
        if (contains_nocase(file.text, "RADIATION PATTERNS")) return far_field_format::nec;
    return far_field_format::unknown;
}
