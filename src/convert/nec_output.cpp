#include "convert/nec_output.h"

#include <cstring>
#include <vector>

#include "convert/words.h"
#include "text/decimal.h"

namespace {

using text_words::contains_nocase;
using text_words::is_space;
using text_words::next_word;
using text_words::skip_space;
using text_words::starts_with_nocase;

// True when word, as a whole, is a number (the sense of polarization is not).
bool is_number_word(std::string_view word) {
    double value = 0.0;
    return parse_decimal_word(word, value);
}

// Reads the word of line at or after pos as a decimal number; pos moves
// past it. False when there is no word or it is not a whole decimal number.
// The number is read where the word starts, without finding its end first.
bool next_decimal(std::string_view line, std::size_t& pos, double& value) {
    pos = skip_space(line, pos);
    const std::size_t length = read_number_front(std::string_view(line.data() + pos, line.size() - pos), value);
    pos += length;
    return length > 0 && (pos == line.size() || is_space(line[pos]));
}

// Like next_decimal, for a number whose value is not used: true when the
// word is a whole decimal number.
bool next_is_decimal(std::string_view line, std::size_t& pos) {
    pos = skip_space(line, pos);
    const std::size_t length = number_front_length(std::string_view(line.data() + pos, line.size() - pos));
    pos += length;
    return length > 0 && (pos == line.size() || is_space(line[pos]));
}

// Reads line as a table row; false when its first five words are not all
// whole decimal numbers. Only the numbers that the cuts use are kept: the
// fields only in the directions of the planes.
bool read_row(std::string_view line, bool every_direction, far_field_sample& row) {
    std::size_t pos = 0;
    // The two partial gains are checked, not kept.
    if (!next_decimal(line, pos, row.theta_deg) || !next_decimal(line, pos, row.phi_deg) ||
        !next_is_decimal(line, pos) || !next_is_decimal(line, pos) || !next_decimal(line, pos, row.gain_db))
        return false;
    row.has_field = false;
    if (!every_direction && !cut_builder::in_a_plane(row.theta_deg, row.phi_deg)) return true;
    // Axial ratio, tilt, the sense (LINEAR, RIGHT, LEFT; nec2c leaves it
    // out where there is no power), then the fields.
    std::string_view words[7];
    std::size_t count = 0;
    for (; count < 7; ++count) {
        words[count] = next_word(line, pos);
        if (words[count].empty()) break;
    }
    const std::size_t first = count > 2 && is_number_word(words[2]) ? 2 : 3;
    if (first + 4 > count) return true;
    double theta_magnitude = 0.0, theta_phase = 0.0, phi_magnitude = 0.0, phi_phase = 0.0;
    row.has_field =
        parse_decimal_word(words[first], theta_magnitude) && parse_decimal_word(words[first + 1], theta_phase) &&
        parse_decimal_word(words[first + 2], phi_magnitude) && parse_decimal_word(words[first + 3], phi_phase);
    if (row.has_field) {
        row.e_theta = field_component::polar(theta_magnitude, theta_phase);
        row.e_phi = field_component::polar(phi_magnitude, phi_phase);
    }
    return true;
}

// Splits the bytes of a source into lines (without their line feeds), in
// blocks, holding at most one block and one line.
class line_splitter {
public:
    explicit line_splitter(byte_source& source) : source_(source), buffer_(block_size + max_whole_line + 1) {}

    // The next line, or false at the end or on a fault (status()).
    bool next(std::string_view& line) {
        for (;;) {
            const char* begin = buffer_.data() + start_;
            const std::size_t held = end_ - start_;
            const void* feed = std::memchr(begin, '\n', held);
            if (feed != nullptr) {
                const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(feed) - begin);
                start_ += length + 1;
                return take(std::string_view(begin, length), line);
            }
            if (held > max_whole_line) {
                // A NUL byte in it says more than its length (/dev/zero).
                if (std::memchr(begin, '\0', held) != nullptr)
                    return fault(nec_read_result::not_text, line_number_ + 1);
                return fault(nec_read_result::long_line, line_number_ + 1);
            }
            if (at_end_) {
                if (held == 0) return false;
                start_ = end_;
                return take(std::string_view(begin, held), line);
            }
            // Keep the partial line at the front and fill the rest.
            std::memmove(buffer_.data(), begin, held);
            start_ = 0;
            end_ = held;
            const long got = source_.read(buffer_.data() + end_, buffer_.size() - end_);
            if (got < 0) return fault(nec_read_result::read_error, line_number_ + 1);
            if (got == 0) at_end_ = true;
            end_ += static_cast<std::size_t>(got);
            // One look for a NUL byte in all that is held, so that the
            // lines of a clean block need none of their own.
            may_hold_nul_ = std::memchr(buffer_.data(), '\0', end_) != nullptr;
        }
    }

    const nec_read_status& status() const { return status_; }

private:
    static constexpr std::size_t block_size = 256 * 1024;

    bool take(std::string_view text, std::string_view& line) {
        ++line_number_;
        if (text.size() > max_whole_line) return fault(nec_read_result::long_line, line_number_);
        if (may_hold_nul_ && std::memchr(text.data(), '\0', text.size()) != nullptr)
            return fault(nec_read_result::not_text, line_number_);
        line = text;
        return true;
    }

    bool fault(nec_read_result result, long line) {
        status_.result = result;
        status_.line = line;
        return false;
    }

    byte_source& source_;
    std::vector<char> buffer_;
    std::size_t start_ = 0, end_ = 0;
    bool at_end_ = false;
    bool may_hold_nul_ = false;  // a NUL byte may be among the bytes held
    long line_number_ = 0;
    nec_read_status status_;
};

}  // namespace

long file_source::read(char* buffer, std::size_t size) {
    const std::size_t got = std::fread(buffer, 1, size, file_);
    if (got == 0 && std::ferror(file_)) return -1;
    return static_cast<long>(got);
}

bool read_frequency_line(std::string_view line, double& mhz) {
    std::size_t pos = skip_space(line, 0);
    if (!starts_with_nocase(line, pos, "FREQUENCY")) return false;
    pos = skip_space(line, pos + 9);
    if (pos < line.size() && (line[pos] == ':' || line[pos] == '=')) pos = skip_space(line, pos + 1);
    std::size_t end = pos;
    while (end < line.size() && !is_space(line[end])) ++end;
    double number = 0.0;
    if (!parse_decimal_word(line.substr(pos, end - pos), number)) return false;
    pos = skip_space(line, end);
    if (!starts_with_nocase(line, pos, "MHZ")) return false;
    if (skip_space(line, pos + 3) != line.size()) return false;
    mhz = number;
    return true;
}

nec_read_status read_nec_output(byte_source& source, nec_table_taker& taker) {
    const bool every_direction = taker.every_direction();
    line_splitter lines(source);
    nec_table_head next_head;  // the head of the table whose title was read last
    bool has_frequency = false, over_ground = false;
    double frequency_mhz = 0.0;
    bool environment_follows = false;  // an ANTENNA ENVIRONMENT line was read; its next says which
    // The table being read: none, a title waiting for its first row, or
    // taking rows; taken tells whether the taker wants the rows.
    enum { outside, titled, in_rows } state = outside;
    bool taken = false;
    long line_number = 0;
    far_field_sample row;
    row.has_gain = true;
    std::string_view text;
    while (lines.next(text)) {
        ++line_number;
        if (state != outside && read_row(text, every_direction, row)) {
            if (state == titled) {
                taken = taker.begin_table(next_head);
                state = in_rows;
            }
            if (taken) taker.take_row(row);
            continue;
        }
        if (state == in_rows) state = outside;
        if (environment_follows && skip_space(text, 0) < text.size()) {
            over_ground = contains_nocase(text, "GROUND");
            environment_follows = false;
        }
        if (contains_nocase(text, "ANTENNA ENVIRONMENT")) environment_follows = true;
        double mhz = 0.0;
        if (read_frequency_line(text, mhz)) {
            has_frequency = true;
            frequency_mhz = mhz;
        }
        if (contains_nocase(text, "RADIATION PATTERNS")) {
            next_head.title_line = line_number;
            next_head.has_frequency = has_frequency;
            next_head.frequency_mhz = frequency_mhz;
            next_head.over_ground = over_ground;
            state = titled;
        }
    }
    return lines.status();
}
