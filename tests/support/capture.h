// The console streams put aside while a stage runs in process: a stream
// pointed at another buffer, and everything of it that a stage changes (the
// buffer, the error state, the number format) given back afterwards, so that
// tests pass in any order and every fuzz or benchmark run starts as a fresh
// process would. A failed read leaves std::cin in a failed state, and a run
// that stops never gets to give back the format it set.
//
// Header only and free of GoogleTest, for the tests, the benchmarks and the
// fuzzers alike.
#pragma once

#include <ios>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

// Points stream at buffer while it lives (with a clear state), then gives
// back its buffer, flags, precision, width, fill and state.
class stream_redirect {
public:
    stream_redirect(std::ios& stream, std::streambuf* buffer)
        : stream_(stream),
          flags_(stream.flags()),
          precision_(stream.precision()),
          width_(stream.width()),
          fill_(stream.fill()),
          state_(stream.rdstate()),
          buffer_(stream.rdbuf(buffer)) {}
    ~stream_redirect() {
        stream_.rdbuf(buffer_);
        stream_.flags(flags_);
        stream_.precision(precision_);
        stream_.width(width_);
        stream_.fill(fill_);
        stream_.clear(state_);
    }
    stream_redirect(const stream_redirect&) = delete;
    stream_redirect& operator=(const stream_redirect&) = delete;

private:
    std::ios& stream_;
    std::ios::fmtflags flags_;
    std::streamsize precision_;
    std::streamsize width_;
    char fill_;
    std::ios::iostate state_;
    std::streambuf* buffer_;
};

// Collects what is written on one output stream (std::cout or std::cerr)
// while it lives.
class output_capture {
public:
    explicit output_capture(std::ostream& stream) : redirect_(stream, text_.rdbuf()) {}
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;  // made before the redirect, which points at it
    stream_redirect redirect_;
};

// Standard input reads the given text and standard output is collected
// while it lives.
class console_capture {
public:
    explicit console_capture(const std::string& input)
        : in_(input), in_redirect_(std::cin, in_.rdbuf()), out_redirect_(std::cout, out_.rdbuf()) {}
    std::string output() const { return out_.str(); }

private:
    std::istringstream in_;
    std::ostringstream out_;
    stream_redirect in_redirect_;
    stream_redirect out_redirect_;
};

// A stream buffer that accepts and drops everything, and never fails.
class null_buffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Standard output and error dropped while the object lives (the formatting
// is still done).
class quiet_console {
public:
    quiet_console() : out_(std::cout, &sink_), err_(std::cerr, &sink_) {}

private:
    null_buffer sink_;
    stream_redirect out_;
    stream_redirect err_;
};
