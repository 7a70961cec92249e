#include "base/messages.h"

namespace messages {

std::string fill(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size() + 64);
    const std::string_view* next = values.begin();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t hole = text.find("{}", at);
        if (hole == std::string_view::npos || next == values.end()) break;
        out.append(text, at, hole - at);
        out.append(*next++);
        at = hole + 2;
    }
    out.append(text, at, std::string_view::npos);
    return out;
}

}  // namespace messages
