// Text-mode reading of input files: carriage returns are dropped wherever
// they stand, a Ctrl-Z character ends the file, and a UTF-8 byte-order mark
// (EF BB BF) at the very start is dropped, so files written on systems with
// CR-LF line ends, an end-of-file mark or a byte-order mark (Windows
// Notepad writes one) read like plain ones.
#pragma once

#include <cstddef>
#include <cstdio>
#include <istream>
#include <streambuf>
#include <string>

class text_mode_buf : public std::streambuf {
public:
    // Opens name for reading (never creating it); is_open tells the outcome.
    explicit text_mode_buf(const char* name);
    ~text_mode_buf() override { close(); }
    text_mode_buf(const text_mode_buf&) = delete;
    text_mode_buf& operator=(const text_mode_buf&) = delete;
    bool is_open() const { return file_ != nullptr; }
    void close();
    // The system's error number of a read that failed, 0 while none has:
    // a failed read ends the text as the end of the file does, and only
    // this tells the two apart.
    int read_error() const { return read_error_; }

protected:
    int_type underflow() override;

private:
    // The C library's file, which reports a failed read as an error rather
    // than throwing as a stream buffer of some libraries does.
    std::FILE* file_ = nullptr;
    char buffer_[4096];
    bool ended_ = false;    // Ctrl-Z met, or the file failed or ended
    bool started_ = false;  // the first chunk has been read
    int read_error_ = 0;
};

// An input stream over a file read in text mode.
class text_file : public std::istream {
public:
    explicit text_file(const char* name) : std::istream(nullptr), buf_(name) {
        rdbuf(&buf_);
        if (!buf_.is_open()) setstate(std::ios::failbit);
    }
    bool is_open() const { return buf_.is_open(); }
    void close() { buf_.close(); }
    int read_error() const { return buf_.read_error(); }

private:
    text_mode_buf buf_;
};

// The longest line a reader takes whole, line end not counted: far beyond
// any line of the files read, and a bound on the memory that one line can
// take (a file of one line, or /dev/zero, reads no further).
constexpr std::size_t max_whole_line = 65536;

enum class line_read { line, end, too_long };

// Reads the next line of in into line, without its line feed, as
// std::getline does; too_long, with line holding its first max_whole_line
// bytes (and one more byte read), when the line is longer.
line_read read_whole_line(std::istream& in, std::string& line);
