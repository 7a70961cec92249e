#include "base/arguments.h"

bool argument_reader::next(argument& arg) {
    for (; index_ < argc_; ++index_) {
        const std::string_view text = argv_[index_];
        arg = argument();
        arg.whole = text;
        if (options_ended_ || text.size() < 2 || text[0] != '-') {
            arg.text = text;
            ++index_;
            return true;
        }
        if (text == "--") {
            options_ended_ = true;
            continue;
        }
        arg.is_option = true;
        const std::size_t equals = text.rfind("--", 0) == 0 ? text.find('=') : std::string_view::npos;
        arg.text = text.substr(0, equals);
        if (equals != std::string_view::npos) arg.value = text.substr(equals + 1);
        ++index_;
        return true;
    }
    return false;
}

std::optional<std::string_view> argument_reader::value_of(const argument& option) {
    if (option.value) return option.value;
    if (index_ >= argc_) return std::nullopt;
    return std::string_view(argv_[index_++]);
}
