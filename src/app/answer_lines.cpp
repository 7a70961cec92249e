#include "app/answer_lines.h"

#include "input/text_file.h"

answer_lines::answer_lines(std::istream& in) : in_(in), source_(in.rdbuf()) { in_.rdbuf(this); }

answer_lines::~answer_lines() { in_.rdbuf(source_); }

// One byte at a time, taken from the source only when it is handed out, so
// that nothing is read ahead of what the dialogue reads (a person typing).
answer_lines::int_type answer_lines::underflow() {
    if (over_long_ != 0 || source_ == nullptr) return traits_type::eof();
    const int_type c = source_->sbumpc();
    if (traits_type::eq_int_type(c, traits_type::eof())) return c;
    if (line_ended_) {
        ++line_;
        column_ = 0;
    }
    line_ended_ = c == '\n';
    if (!line_ended_ && ++column_ > max_whole_line) {
        over_long_ = line_;
        return traits_type::eof();
    }
    held_ = traits_type::to_char_type(c);
    setg(&held_, &held_, &held_ + 1);
    return c;
}

const answer_lines* answer_limit_of(const std::istream& in) { return dynamic_cast<const answer_lines*>(in.rdbuf()); }
