#include "input/pattern_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "base/messages.h"
#include "base/stop.h"
#include "input/phase_column.h"
#include "input/text_file.h"
#include "numeric/elementary.h"
#include "text/decimal.h"
#include "text/number_text.h"

namespace {

// Reads the next line of at most line_buffer_size - 1 (80) characters into line.
// The line feed that ends a line is consumed and not stored; a longer line
// is split, its remainder read as the following line. line_no is the 1-based
// number of the file line that the piece belongs to, and is advanced past
// each line feed consumed. Returns false when nothing more could be read.
bool read_line(std::istream& file, std::string& line, long& line_no, long& next_line_no) {
    line.clear();
    line_no = next_line_no;
    std::streambuf* buf = file.rdbuf();
    bool got_any = false;
    while (line.size() < static_cast<std::size_t>(line_buffer_size - 1)) {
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

// The hand a converter's heading of a circular feed's E-plane file names
// (+1 right, -1 left), or 0 for any other line.
int circular_heading_hand(const std::string& line) {
    static const char* const headings[2] = {
        "E-plane: circular A, right-hand feed; the dish sends and receives left-hand",
        "E-plane: circular A, left-hand feed; the dish sends and receives right-hand"};
    for (int k = 0; k < 2; ++k)
        if (line == headings[k]) return k == 0 ? 1 : -1;
    return 0;
}

// Closes the pattern file and ends the run with what is wrong at line_no.
[[noreturn]] void refuse(text_file& file, const char* fname, long line_no, const char* what, std::ostream& err) {
    file.close();
    stop_run(err, messages::fill(messages::refused_line, {what, std::to_string(line_no), fname}));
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
// pattern just read (at least 2 points), in a fixed order: where the angles
// start and end, levels written as negative, no level at 0 dB, points made
// text by a sign, phases on some data lines only. The run goes on.
void warn_about_pattern(const pattern_points& points, const char* fname, const doubtful_lines& doubts,
                        const phase_column& phases, std::ostream& err) {
    const std::string name(fname);
    const double first_deg = points.angle_deg[0];
    const double last_deg = points.angle_deg[static_cast<std::size_t>(points.count - 1)];
    // 6.3 is just above 2 pi: the largest angle of a half turn in radians.
    constexpr double largest_radian_angle = 6.3;
    if (first_deg > 0.0) err << messages::fill(messages::starts_above_zero, {name, general_text(first_deg)});
    if (last_deg < 180.0 && last_deg <= largest_radian_angle)
        err << messages::fill(messages::ends_in_radians, {name, general_text(last_deg)});
    else if (last_deg < 180.0)
        err << messages::fill(messages::ends_below_180, {name, general_text(last_deg)});
    if (doubts.negative_level_line != 0)
        err << messages::fill(messages::negative_level, {name, general_text(doubts.negative_level_db),
                                                         std::to_string(doubts.negative_level_line)});
    double smallest_db = points.level_db[0];
    for (std::size_t i = 1; i < static_cast<std::size_t>(points.count); ++i)
        smallest_db = std::min(smallest_db, points.level_db[i]);
    if (smallest_db > 1.0) err << messages::fill(messages::no_zero_db_level, {name, general_text(smallest_db)});
    if (doubts.signed_lines > 0)
        err << messages::fill(messages::signed_lines,
                              {name, std::to_string(doubts.signed_lines), std::to_string(doubts.first_signed_line)});
    const std::string phase_warning = phases.warning(name);
    if (!phase_warning.empty()) err << phase_warning;
}

// Gives a stream's number format back as it was when it goes.
class format_keeper {
public:
    explicit format_keeper(std::ostream& os) : os_(os), flags_(os.flags()), precision_(os.precision()) {}
    ~format_keeper() {
        os_.flags(flags_);
        os_.precision(precision_);
    }
    format_keeper(const format_keeper&) = delete;
    format_keeper& operator=(const format_keeper&) = delete;

private:
    std::ostream& os_;
    std::ios::fmtflags flags_;
    std::streamsize precision_;
};

// Echoes a point as "i: angle<TAB>level<TAB>ratio" as the stream's own
// output of them would, in one write (a pattern file may hold 181 points).
// echo is in fixed-point with showpoint; the level gets 2 decimals, the
// ratio 4, and the angle the stream's precision, which is 4 from the second
// point on (the ratio's, left set).
void echo_point(std::ostream& echo, std::size_t i, double angle, double level_db, double ratio) {
    const std::streamsize angle_decimals = echo.precision();
    if (echo.width() != 0 || (echo.flags() & (std::ios::showpos | std::ios::uppercase)) != 0 || angle_decimals < 1 ||
        angle_decimals > 17) {
        echo << i << ": " << angle << '\t' << std::setprecision(2) << level_db << '\t' << std::setprecision(4) << ratio
             << '\n';
        return;
    }
    char line[3 * 330 + 32];  // three fixed-point numbers of any size and the index
    char* end = write_fixed(line, static_cast<double>(i), 0);
    end = std::copy_n(": ", 2, end);
    end = write_fixed(end, angle, static_cast<int>(angle_decimals));
    *end++ = '\t';
    end = write_fixed(end, level_db, 2);
    *end++ = '\t';
    end = write_fixed(end, ratio, 4);
    *end++ = '\n';
    put_text(echo, line, end - line);
    echo.precision(4);
}

}  // namespace

void check_pattern_file(const char* fname, std::ostream& message_stream, std::ostream& err) {
    // A directory opens for reading on this system but holds no text; it is
    // refused like a missing file, with the reason the system gives for
    // reading one.
    std::error_code ec;
    const bool is_dir = std::filesystem::is_directory(fname, ec);
    errno = 0;
    std::FILE* file = is_dir ? nullptr : std::fopen(fname, "r");
    int error = is_dir ? EISDIR : errno;
    if (file != nullptr) {
        std::fclose(file);
        return;
    }
    // A C library that does not say why still gets a reason.
    if (error == 0) error = EIO;
    message_stream << messages::cannot_open_input << std::flush;
    stop_run(err, messages::fill(messages::input_unopenable, {fname, std::strerror(error)}));
}

pattern_points read_pattern(const char* fname, std::ostream& echo, int first_angle_decimals,
                            std::ostream& message_stream, std::ostream& err) {
    pattern_points points;
    std::array<double, whole_degrees>& in_ang = points.angle_deg;
    std::array<double, whole_degrees>& in_dB = points.level_db;
    std::array<double, whole_degrees>& in_ratio = points.ratio;
    std::size_t i = 0;
    doubtful_lines doubts;
    phase_column phases;

    text_file file(fname);
    if (file.is_open()) {
        const format_keeper keeper(echo);
        echo.setf(std::ios::fixed, std::ios::floatfield);
        echo.setf(std::ios::showpoint);
        echo.precision(first_angle_decimals);

        std::string inbuf;
        long line_no = 0, next_line_no = 1;
        while (read_line(file, inbuf, line_no, next_line_no)) {
            // A NUL byte is in no text: the file is something else (a
            // program, an image, /dev/zero), and is refused at the first.
            if (inbuf.find('\0') != std::string::npos) refuse(file, fname, line_no, messages::not_a_text_file, err);

            int cpeek = inbuf.empty() ? -1 : static_cast<unsigned char>(inbuf[0]);
            if (cpeek >= '0' && cpeek <= '9') {
                if (i >= static_cast<std::size_t>(whole_degrees)) {
                    refuse(file, fname, line_no, messages::too_many_points, err);
                }
                double angle = 0.0, level_db = 0.0;
                std::size_t pos = 0;
                if (!read_number(inbuf, pos, angle) || !read_number(inbuf, pos, level_db)) {
                    refuse(file, fname, line_no, messages::unreadable_point, err);
                }
                if (angle > max_angle_deg) {
                    refuse(file, fname, line_no, messages::angle_above_360, err);
                }
                if (i > 0 && !(angle > in_ang[i - 1])) {
                    refuse(file, fname, line_no, messages::angle_not_ascending, err);
                }
                const double ratio = elementary::pow10(-0.1 * level_db);
                if (!(ratio <= max_power_ratio)) {
                    // Includes the overflow to infinity of a level such as -1e308.
                    refuse(file, fname, line_no, messages::level_too_high, err);
                }
                in_ang[i] = angle;
                in_dB[i] = level_db;
                in_ratio[i] = ratio;
                phases.take(inbuf, line_no);
                echo_point(echo, i, angle, level_db, ratio);
                ++i;
                if (level_db < -1.0 && doubts.negative_level_line == 0) {
                    doubts.negative_level_line = line_no;
                    doubts.negative_level_db = level_db;
                }
            } else {
                // The first 40 characters are echoed.
                echo.write(inbuf.data(), static_cast<std::streamsize>(std::min<std::size_t>(inbuf.size(), 40)));
                echo << "\n";
                if (looks_like_signed_point(inbuf) && doubts.signed_lines++ == 0) doubts.first_signed_line = line_no;
                if (line_no == 1 && i == 0) points.circular_hand = circular_heading_hand(inbuf);
            }
        }
        const int read_error = file.read_error();
        file.close();
        // A read that failed part way ends the run as a file that cannot be
        // opened does, with the system's reason: what was read is not the
        // whole pattern.
        if (read_error != 0) {
            message_stream << messages::cannot_read_input << std::flush;
            stop_run(err, messages::fill(messages::input_unopenable, {fname, std::strerror(read_error)}));
        }
    }

    points.count = static_cast<int>(i);
    if (points.count < 2) stop_run(err, messages::fill(messages::too_few_points, {fname}));
    if (phases.complete()) {
        points.has_phase = true;
        const std::vector<double> phase = phases.phases();
        std::copy(phase.begin(), phase.end(), points.phase_deg.begin());
    }
    warn_about_pattern(points, fname, doubts, phases, err);
    return points;
}
