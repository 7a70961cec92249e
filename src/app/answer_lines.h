// The standard input's answers, read through a limit on the length of a
// line: a line longer than max_whole_line bytes (input/text_file.h) ends the
// input there, as no answer is so long, so that an input of one endless line
// (/dev/zero) is not read into memory. The dialogue checks over_long() after
// each read and stops the run with the line's number.
#pragma once

#include <istream>
#include <streambuf>

class answer_lines : public std::streambuf {
public:
    // Reads through in's buffer for its lifetime.
    explicit answer_lines(std::istream& in);
    ~answer_lines() override;
    answer_lines(const answer_lines&) = delete;
    answer_lines& operator=(const answer_lines&) = delete;

    // The line that went over the limit (from 1), or 0 while none has.
    long over_long() const { return over_long_; }

protected:
    int_type underflow() override;

private:
    std::istream& in_;
    std::streambuf* source_;
    char held_ = 0;
    long line_ = 1;            // the line of the byte handed out last
    std::size_t column_ = 0;   // bytes of that line handed out so far
    bool line_ended_ = false;  // the byte handed out last was a line feed
    long over_long_ = 0;
};

// The answers' limiter that in reads through, if any.
const answer_lines* answer_limit_of(const std::istream& in);
