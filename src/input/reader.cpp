// The pattern file readers of the record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "input/text_file.h"
#include "numeric/elementary.h"
#include "record/stop.h"
#include "record/talvorin.h"
#include "text/decimal.h"
#include "text/number_text.h"

namespace {

// Reads the next line of at most LINESIZE - 1 (80) characters into line.
// The line feed that ends a line is consumed and not stored; a longer line
// is split, its remainder read as the following line. line_no is the 1-based
// number of the file line that the piece belongs to, and is advanced past
// each line feed consumed. Returns false when nothing more could be read.
bool read_line(std::istream& file, std::string& line, long& line_no, long& next_line_no) {
    line.clear();
    line_no = next_line_no;
    std::streambuf* buf = file.rdbuf();
    bool got_any = false;
    while (line.size() < static_cast<std::size_t>(LINESIZE - 1)) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) return got_any;
        got_any = true;
        if (c == '\n') {
            ++next_line_no;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    return true;
}

// Closes the pattern file and ends the run with what is wrong at line_no.
[[noreturn]] void refuse(text_file& file, const char* fname, long line_no, const char* what) {
    file.close();
    std::ostringstream msg;
    msg << what << " at line " << line_no << " of input file " << fname << ". \n";
    stop_run(std::cerr, msg.str());
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The next white-space-separated word of line from pos on; pos is left
// after it.
std::string_view next_word(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    const std::size_t begin = pos;
    while (pos < line.size() && !is_blank(line[pos])) ++pos;
    return line.substr(begin, pos - begin);
}

// True for a text line that looks like a point written with a sign: it
// begins with - or + and its first two words are whole decimal numbers.
bool looks_like_signed_point(std::string_view line) {
    if (line.empty() || (line[0] != '-' && line[0] != '+')) return false;
    std::size_t pos = 0;
    double number = 0.0;
    return parse_decimal_word(next_word(line, pos), number) && parse_decimal_word(next_word(line, pos), number);
}

// What the reader notices in a file that it takes but that is probably a
// mistake; reported once the whole file has been read.
struct doubtful_lines {
    long negative_level_line = 0;  // first data line with a level below -1 dB; 0: none
    double negative_level_db = 0.0;
    long signed_lines = 0;  // text lines that look like signed points
    long first_signed_line = 0;
};

// Writes on the standard error one warning line for each doubt about the
// pattern just read (in_count >= 2 points of in_ang and in_dB), in a fixed
// order: where the angles start and end, levels written as negative, no
// level at 0 dB, points made text by a sign. The run goes on.
void warn_about_pattern(const talvorin& record, const char* fname, const doubtful_lines& doubts) {
    const double first_deg = record.in_ang[0];
    const double last_deg = record.in_ang[record.in_count - 1];
    // 6.3 is just above 2 pi: the largest angle of a half turn in radians.
    constexpr double largest_radian_angle = 6.3;
    if (first_deg > 0.0)
        std::cerr << ("Warning: input file " + std::string(fname) + " starts at " + general_text(first_deg) +
                      " degrees; the pattern from 0 degrees to there is extrapolated. \n");
    if (last_deg < 180.0 && last_deg <= largest_radian_angle)
        std::cerr << ("Warning: input file " + std::string(fname) + " ends at " + general_text(last_deg) +
                      " degrees; are its angles in radians? They must be in degrees. \n");
    else if (last_deg < 180.0)
        std::cerr << ("Warning: input file " + std::string(fname) + " ends at " + general_text(last_deg) +
                      " degrees; the pattern from there to 180 degrees is extrapolated, and the spillover"
                      " depends on it. \n");
    if (doubts.negative_level_line != 0)
        std::cerr << ("Warning: input file " + std::string(fname) + " has a level of " +
                      general_text(doubts.negative_level_db) + " dB at line " +
                      std::to_string(doubts.negative_level_line) +
                      "; levels are dB below the maximum, so they are not negative. Is their sign"
                      " reversed? \n");
    double smallest_db = record.in_dB[0];
    for (int i = 1; i < record.in_count; ++i) smallest_db = std::min(smallest_db, record.in_dB[i]);
    if (smallest_db > 1.0)
        std::cerr << ("Warning: no level in input file " + std::string(fname) + " is 0 dB (the smallest is " +
                      general_text(smallest_db) + " dB); the edge illumination is measured from 0 dB. \n");
    if (doubts.signed_lines > 0)
        std::cerr << ("Warning: input file " + std::string(fname) + " has " + std::to_string(doubts.signed_lines) +
                      " lines such as line " + std::to_string(doubts.first_signed_line) +
                      " that start with a sign; they are read as text, since angles are degrees off the"
                      " axis, from 0 up. \n");
}

}  // namespace

// Reads the pattern file fname: in_ang, in_dB, in_ratio (power ratio,
// 10^(-dB/10)) for points 0..in_count-1, in file order; npatt is advanced.
// Every line is echoed on the standard output. A data line that cannot make
// a point of a pattern ends the run with a message naming the file and the
// line: angle and level not both numbers, a 182nd point, an angle above
// max_angle_deg or not above the one before, a level whose ratio exceeds
// max_power_ratio. A file of fewer than two points ends the run after it
// has been read. A file taken that is probably a mistake (angles not from 0
// to 180 degrees, negative levels, no level at 0 dB, points made text by a
// sign) gets one warning line for each doubt on the standard error.
void talvorin::fpdata_in(const char* fname) {
    int i = 0;
    in_count = 0;
    doubtful_lines doubts;

    text_file file(fname);
    if (file.is_open()) {
        // Fixed-point with the decimal point always shown, for the rest of
        // the run; the precision is left as it is.
        std::cout.setf(std::ios::fixed, std::ios::floatfield);
        std::cout.setf(std::ios::showpoint);

        std::string inbuf;
        long line_no = 0, next_line_no = 1;
        while (read_line(file, inbuf, line_no, next_line_no)) {
            // The line is a C string: a NUL byte ends it.
            std::size_t nul = inbuf.find('\0');
            if (nul != std::string::npos) inbuf.resize(nul);

            int cpeek = inbuf.empty() ? -1 : static_cast<unsigned char>(inbuf[0]);
            if (cpeek >= '0' && cpeek <= '9') {
                if (i >= max_ang) {
                    refuse(file, fname, line_no, "More than 181 data points");
                }
                double angle = 0.0, level_db = 0.0;
                std::size_t pos = 0;
                if (!read_number(inbuf, pos, angle) || !read_number(inbuf, pos, level_db)) {
                    refuse(file, fname, line_no, "Cannot read angle and dB");
                }
                if (angle > max_angle_deg) {
                    refuse(file, fname, line_no, "Angle above 360 degrees");
                }
                if (i > 0 && !(angle > in_ang[i - 1])) {
                    refuse(file, fname, line_no, "Angle not greater than the one before");
                }
                const double ratio = elementary::pow10(-0.1 * level_db);
                if (!(ratio <= max_power_ratio)) {
                    // Includes the overflow to infinity of a level such as -1e308.
                    refuse(file, fname, line_no, "Level more than 340 dB above the maximum");
                }
                in_ang[i] = angle;
                in_dB[i] = level_db;
                in_ratio[i] = ratio;
                std::cout << i << ": " << in_ang[i] << '\t' << std::setprecision(2) << in_dB[i] << '\t'
                          << std::setprecision(4) << in_ratio[i] << nl;
                ++i;
                if (level_db < -1.0 && doubts.negative_level_line == 0) {
                    doubts.negative_level_line = line_no;
                    doubts.negative_level_db = level_db;
                }
            } else {
                // The first 40 characters are echoed.
                std::cout.write(inbuf.data(), static_cast<std::streamsize>(std::min<std::size_t>(inbuf.size(), 40)));
                std::cout << "\n";
                if (looks_like_signed_point(inbuf) && doubts.signed_lines++ == 0) doubts.first_signed_line = line_no;
            }
        }
        file.close();
    }

    in_count = static_cast<std::int16_t>(i);
    ++npatt;

    if (in_count < 2) {
        std::ostringstream msg;
        msg << "Fewer than two data points in input file " << fname << ". \n";
        stop_run(std::cerr, msg.str());
    }
    warn_about_pattern(*this, fname, doubts);
}

void talvorin::SkipRestLine(std::istream& file) {
    char c = 0;
    while (file.get(c) && c != nl) {
    }
}

void talvorin::fdata_in(const char* fname) {
    int i = 0;
    in_count = 0;
    text_file file(fname);
    while (file.is_open() && i < max_ang) {
        file >> in_ang[i] >> in_dB[i];
        if (!file) break;
        SkipRestLine(file);
        in_ratio[i] = elementary::pow10(-0.1 * in_dB[i]);
        std::cout << i << "   " << in_ang[i] << "   " << in_dB[i] << "   " << in_ratio[i] << nl;
        ++i;
    }
    file.close();
    in_count = static_cast<std::int16_t>(i);
    ++npatt;
}
