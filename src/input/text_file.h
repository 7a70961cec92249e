// Text-mode reading of input files: carriage returns are dropped wherever
// they stand, a Ctrl-Z character ends the file, and a UTF-8 byte-order mark
// (EF BB BF) at the very start is dropped, so files written on systems with
// CR-LF line ends, an end-of-file mark or a byte-order mark (Windows
// Notepad writes one) read like plain ones.
#pragma once

#include <fstream>
#include <istream>
#include <streambuf>

class text_mode_buf : public std::streambuf {
public:
    // Opens name for reading (never creating it); is_open tells the outcome.
    explicit text_mode_buf(const char* name);
    bool is_open() const { return file_.is_open(); }
    void close() { file_.close(); }

protected:
    int_type underflow() override;

private:
    std::filebuf file_;
    char buffer_[4096];
    bool ended_ = false;    // Ctrl-Z met, or the file failed or ended
    bool started_ = false;  // the first chunk has been read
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

private:
    text_mode_buf buf_;
};
