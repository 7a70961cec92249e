#include "input/text_file.h"

#include <cerrno>
#include <cstring>

text_mode_buf::text_mode_buf(const char* name) : file_(std::fopen(name, "rb")) {}

void text_mode_buf::close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

text_mode_buf::int_type text_mode_buf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    while (!ended_ && file_ != nullptr) {
        errno = 0;
        const std::size_t got = std::fread(buffer_, 1, sizeof buffer_, file_);
        if (got < sizeof buffer_) {
            ended_ = true;
            // A C library that does not say why still gets a reason.
            if (std::ferror(file_)) read_error_ = errno != 0 ? errno : EIO;
        }
        std::size_t k = 0;
        if (!started_) {
            started_ = true;
            // fread gives less than asked for only at the end of the file or
            // on an error, so a file of three bytes or more has them all in
            // this chunk.
            if (got >= 3 && std::memcmp(buffer_, "\xEF\xBB\xBF", 3) == 0) k = 3;
        }
        // Compact the chunk in place: drop CR, stop at Ctrl-Z (code 26).
        char* out = buffer_;
        for (; k < got; ++k) {
            char c = buffer_[k];
            if (c == '\x1a') {
                // The text ends here, whole, whatever a read past it met.
                ended_ = true;
                read_error_ = 0;
                break;
            }
            if (c != '\r') *out++ = c;
        }
        if (out != buffer_) {
            setg(buffer_, buffer_, out);
            return traits_type::to_int_type(*gptr());
        }
    }
    return traits_type::eof();
}

line_read read_whole_line(std::istream& in, std::string& line) {
    line.clear();
    const std::istream::sentry ready(in, true);
    if (!ready) return line_read::end;
    std::streambuf* const buffer = in.rdbuf();
    for (;;) {
        const std::streambuf::int_type c = buffer->sbumpc();
        if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) {
            in.setstate(line.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
            return line.empty() ? line_read::end : line_read::line;
        }
        if (c == '\n') return line_read::line;
        if (line.size() == max_whole_line) return line_read::too_long;
        line.push_back(std::streambuf::traits_type::to_char_type(c));
    }
}
