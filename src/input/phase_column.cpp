#include "input/phase_column.h"

#include "base/messages.h"
#include "text/decimal.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// The word of line that follows `skip` other words; empty if there is none.
std::string_view word_after(std::string_view line, int skip) {
    std::size_t pos = 0;
    for (int word = 0;; ++word) {
        while (pos < line.size() && is_blank(line[pos])) ++pos;
        const std::size_t begin = pos;
        while (pos < line.size() && !is_blank(line[pos])) ++pos;
        if (word == skip || begin == pos) return line.substr(begin, pos - begin);
    }
}

}  // namespace

void phase_column::take(std::string_view line, long line_no) {
    double phase = 0.0;
    if (parse_decimal_word(word_after(line, 2), phase)) {
        phases_.push_back(phase);
    } else if (lines_without_++ == 0) {
        first_line_without_ = line_no;
    }
}

std::string phase_column::warning(const std::string& fname) const {
    if (phases_.empty() || lines_without_ == 0) return "";
    const long lines = static_cast<long>(phases_.size()) + lines_without_;
    return messages::fill(messages::partial_phase, {fname, std::to_string(phases_.size()), std::to_string(lines),
                                                    std::to_string(first_line_without_)});
}
