// The pattern file readers of the record.
#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "input/text_file.h"
#include "numeric/elementary.h"
#include "record/stop.h"
#include "record/talvorin.h"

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

}  // namespace

// Reads the pattern file fname: in_ang, in_dB, in_ratio (power ratio,
// 10^(-dB/10)) for points 0..in_count-1, in file order; npatt is advanced.
// Every line is echoed on the standard output. A data line that cannot make
// a point of a pattern ends the run with a message naming the file and the
// line: angle and level not both numbers, a 182nd point, an angle above
// max_angle_deg or not above the one before, a level whose ratio exceeds
// max_power_ratio. A file of fewer than two points ends the run after it
// has been read.
void talvorin::fpdata_in(const char* fname) {
    int i = 0;
    in_count = 0;

    text_file file(fname);
    if (file.is_open()) {
        // Fixed-point with the decimal point always shown, for the rest of
        // the run; the precision is left as it is.
        std::cout.setf(std::ios::fixed, std::ios::floatfield);
        std::cout.setf(std::ios::showpoint);

        std::string inbuf;
        // One line stream for the whole file, reset for every line: building
        // a stream costs more than reading the line.
        std::istringstream ins;
        long line_no = 0, next_line_no = 1;
        while (read_line(file, inbuf, line_no, next_line_no)) {
            // The line is a C string: a NUL byte ends it.
            std::size_t nul = inbuf.find('\0');
            if (nul != std::string::npos) inbuf.resize(nul);

            ins.str(inbuf);
            ins.clear();
            int cpeek = inbuf.empty() ? -1 : static_cast<unsigned char>(inbuf[0]);
            if (cpeek >= '0' && cpeek <= '9') {
                if (i >= max_ang) {
                    refuse(file, fname, line_no, "More than 181 data points");
                }
                double angle = 0.0, level_db = 0.0;
                if (!(ins >> angle) || !(ins >> level_db)) {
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
                std::cout << i << ": " << in_ang[i] << '\t' << std::setprecision(2) << in_dB[i]
                          << '\t' << std::setprecision(4) << in_ratio[i] << nl;
                ++i;
            } else {
                char description[61] = {};
                ins.get(description, 41);
                std::cout << description << "\n";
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
