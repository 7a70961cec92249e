#include "writers/postscript.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "text/number_text.h"

namespace {

// Writes "x mm y mm " and then tail, in one write when the stream is in the
// state the page writes coordinates in (the default notation, no flags,
// no field width, precision 1..9); in any other state through the stream's
// own number output, which gives the same text.
template <std::size_t tail_size>
void put_pair(std::ostream& os, double x, double y, const char (&tail)[tail_size]) {
    constexpr std::ios::fmtflags changes_digits =
        std::ios::floatfield | std::ios::showpoint | std::ios::showpos | std::ios::uppercase;
    const std::streamsize precision = os.precision();
    if ((os.flags() & changes_digits) != 0 || os.width() != 0 || precision < 1 || precision > 9) {
        os << x << " mm " << y << " mm " << tail;
        return;
    }
    char line[2 * 24 + 8 + tail_size];  // two numbers of at most 24 characters
    char* end = write_general(line, x, static_cast<int>(precision));
    end = std::copy_n(" mm ", 4, end);
    end = write_general(end, y, static_cast<int>(precision));
    end = std::copy_n(" mm ", 4, end);
    end = std::copy_n(tail, tail_size - 1, end);
    // The plots write thousands of these, and the bookkeeping of an
    // insertion costs as much as the copy.
    put_text(os, line, end - line);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const PS_moveto& p) {
    put_pair(os, p.x, p.y, "moveto");
    return os;
}

std::ostream& operator<<(std::ostream& os, const PS_lineto& p) {
    put_pair(os, p.x, p.y, "lineto");
    return os;
}

std::ostream& operator<<(std::ostream& os, page_line_end) {
    using traits = std::ostream::traits_type;
    // Like every insertion, nothing more reaches a stream that has failed;
    // the file buffer of this library writes past its end if it is written
    // again after a failed write.
    if (os && traits::eq_int_type(os.rdbuf()->sputc('\n'), traits::eof())) os.setstate(std::ios::badbit);
    return os;
}
