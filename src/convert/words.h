// The words of the converters' text files: the white space between them and
// the matching of headings in any case, for the NEC-2 reader and the
// simulators' text formats alike. The NEC-2 reader runs these on every line
// of tables of millions of rows: a table lookup for the white space, and a
// match that looks at one character before it compares a whole word.
#pragma once

#include <cstddef>
#include <string_view>

namespace text_words {

// The characters that separate words: blank, tab, carriage return,
// vertical tab, form feed.
struct space_table {
    bool space[256] = {};
    constexpr space_table() : space() {
        for (const char c : {' ', '\t', '\r', '\v', '\f'}) space[static_cast<unsigned char>(c)] = true;
    }
};
inline constexpr space_table spaces;

inline bool is_space(char c) { return spaces.space[static_cast<unsigned char>(c)]; }

// The first position at or after pos that is not white space.
inline std::size_t skip_space(std::string_view text, std::size_t pos) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    return pos;
}

// The word of line that starts at or after pos; pos moves past it. Empty
// at the end of the line.
inline std::string_view next_word(std::string_view line, std::size_t& pos) {
    pos = skip_space(line, pos);
    const std::size_t start = pos;
    while (pos < line.size() && !is_space(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True when text at pos starts with word, in any case; pos is at most the
// size of text.
inline bool starts_with_nocase(std::string_view text, std::size_t pos, std::string_view word) {
    if (text.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (upper(text[pos + i]) != upper(word[i])) return false;
    return true;
}

inline bool starts_with_nocase(std::string_view text, std::string_view word) {
    return starts_with_nocase(text, 0, word);
}

// True when text holds word anywhere, in any case.
inline bool contains_nocase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    if (word.empty()) return true;
    const char first = upper(word[0]);
    for (std::size_t pos = 0; pos + word.size() <= text.size(); ++pos)
        if (upper(text[pos]) == first && starts_with_nocase(text, pos, word)) return true;
    return false;
}

}  // namespace text_words
