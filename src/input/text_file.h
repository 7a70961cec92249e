// Text-mode reading of input files: carriage returns are dropped wherever
// they stand and a Ctrl-Z character ends the file, so files written on
// systems with CR-LF line ends or an end-of-file mark read like plain ones.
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
    bool ended_ = false;  // Ctrl-Z met, or the file failed or ended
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
