#include "input/text_file.h"

#include <cstring>

text_mode_buf::text_mode_buf(const char* name) { file_.open(name, std::ios::in | std::ios::binary); }

text_mode_buf::int_type text_mode_buf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    while (!ended_) {
        std::streamsize got = file_.is_open() ? file_.sgetn(buffer_, sizeof buffer_) : 0;
        if (got <= 0) {
            ended_ = true;
            break;
        }
        std::streamsize k = 0;
        if (!started_) {
            started_ = true;
            // sgetn returns less than asked for only at the end of the file,
            // so a file of three bytes or more has them all in this chunk.
            if (got >= 3 && std::memcmp(buffer_, "\xEF\xBB\xBF", 3) == 0) k = 3;
        }
        // Compact the chunk in place: drop CR, stop at Ctrl-Z (code 26).
        char* out = buffer_;
        for (; k < got; ++k) {
            char c = buffer_[k];
            if (c == '\x1a') {
                ended_ = true;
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
