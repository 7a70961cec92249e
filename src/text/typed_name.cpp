#include "text/typed_name.h"

#include <cstdlib>
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// The white space that ends an answer's word, as a stream's word
// extraction ends it in the classic locale.
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The characters that a POSIX shell's backslash stands for in a name as
// terminals write it: a blank, a quote, a backslash.
bool is_escaped(int c) { return c == ' ' || c == '\t' || c == '\'' || c == '"' || c == '\\'; }

// Reads the inside of single quotes, the opening one already taken, into
// name: true at the closing quote (taken), false when the input (or, for an
// answer, its line) ends first, the line end left in source.
bool read_quoted(name_source& source, std::string& name, bool whole) {
    for (;;) {
        const int c = source.peek();
        if (c < 0 || (c == '\n' && !whole)) return false;
        source.get();
        if (c == '\'') return true;
        if (whole || c != '\r') name += static_cast<char>(c);
    }
}

// Reads the rest of a word into name, up to a blank (for an answer) or the
// end. A backslash stands for the escaped character after it (POSIX), or,
// after a closing quote on any system, for the quote after it; after a
// closing quote a further single quote opens a further quoted piece.
void read_word(name_source& source, std::string& name, bool whole, bool posix, bool after_quote) {
    for (;;) {
        const int c = source.peek();
        if (c < 0 || (!whole && is_space(c))) return;
        source.get();
        if (c == '\\' && (posix || after_quote)) {
            const int next = source.peek();
            if (next >= 0 && (posix ? is_escaped(next) : next == '\'')) {
                source.get();
                name += static_cast<char>(next);
                continue;
            }
        } else if (c == '\'' && after_quote) {
            if (!read_quoted(source, name, whole)) return;
            continue;
        }
        name += static_cast<char>(c);
    }
}

// The home folder of ~ ($HOME, or the password database's entry of the
// user running the program when it is not set), or of ~user; "" when
// there is none.
std::string home_folder(const std::string& user) {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    if (!user.empty()) return "";
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "";
#else
    if (user.empty()) {
        const char* home = std::getenv("HOME");
        if (home != nullptr && *home != '\0') return home;
    }
    const passwd* entry = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
#endif
}

// ~ alone, ~/..., or ~user/... with the home folder in place of the tilde
// and the user's name; any other name as it is.
std::string with_home_folder(const std::string& name) {
    if (name.empty() || name[0] != '~') return name;
    const std::size_t slash = name.find('/');
    const std::string user = name.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    // ~user alone is left as it is: a file of that name is more likely.
    if (!user.empty() && slash == std::string::npos) return name;
    const std::string home = home_folder(user);
    if (home.empty()) return name;
    return home + (slash == std::string::npos ? std::string() : name.substr(slash));
}

// The bytes of a command-line word.
class word_source : public name_source {
public:
    explicit word_source(std::string_view word) : word_(word) {}
    int peek() override { return at_ < word_.size() ? static_cast<unsigned char>(word_[at_]) : -1; }
    void get() override { ++at_; }

private:
    std::string_view word_;
    std::size_t at_ = 0;
};

}  // namespace

std::string read_typed_name(name_source& source, bool whole, name_rules rules) {
    const bool posix = rules == name_rules::posix;
    std::string name;
    if (source.peek() == '\'') {
        source.get();
        if (read_quoted(source, name, whole)) read_word(source, name, whole, posix, true);
        return name;
    }
    read_word(source, name, whole, posix, false);
    return posix ? with_home_folder(name) : name;
}

std::string typed_name(std::string_view word, name_rules rules) {
    word_source source(word);
    return read_typed_name(source, true, rules);
}
