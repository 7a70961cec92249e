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

namespace {

// True when text is pattern with some text (perhaps none) in each "{}";
// values gets that text, hole by hole.
bool fits(std::string_view pattern, std::string_view text, std::vector<std::string>& values) {
    const std::size_t hole = pattern.find("{}");
    if (hole == std::string_view::npos) return pattern == text;
    if (text.substr(0, hole) != pattern.substr(0, hole)) return false;
    const std::string_view rest = pattern.substr(hole + 2);
    const std::size_t depth = values.size();
    for (std::size_t end = hole; end <= text.size(); ++end) {
        values.resize(depth);
        values.emplace_back(text.substr(hole, end - hole));
        if (fits(rest, text.substr(end), values)) return true;
    }
    values.resize(depth);
    return false;
}

}  // namespace

namespace messages {

const message* message_of_line(std::string_view line, std::vector<std::string>* values) {
    const message* best = nullptr;
    std::size_t best_fixed = 0;
    std::vector<std::string> found, best_values;
    for (const message* m : all) {
        found.clear();
        if (!fits(m->text, line, found)) continue;
        const std::size_t fixed = std::string_view(m->text).size() - 2 * found.size();
        if (best == nullptr || fixed > best_fixed) {
            best = m;
            best_fixed = fixed;
            best_values = found;
        }
    }
    if (values != nullptr) *values = best_values;
    return best;
}

std::size_t framed_place(const message* m) {
    if (m == &usage_error) return 0;
    if (m == &converter_usage_error || m == &converter_warning) return 1;
    if (m == &converter_error) return 2;
    return not_a_frame;
}

}  // namespace messages
