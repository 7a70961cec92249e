// Every message of the three programs, talvorin, talvorin-nec and
// talvorin-import, in one catalogue. Each entry has a name, which the code
// uses and which the web page receives with the text, the programs that can
// write it, and its text; the entries are listed in base/message_list.h. A
// text with "{}" takes the values that fill() puts there, in order; a whole
// line carries its own line end. Each program's manual page names every
// message it can write (a test checks each entry of messages::all against
// the pages).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace messages {

// The programs that can write a message.
enum : unsigned { for_talvorin = 1, for_nec = 2, for_import = 4, for_converters = 6, for_all = 7 };

struct message {
    const char* name;
    unsigned programs;
    const char* text;
    constexpr operator const char*() const { return text; }
    constexpr operator std::string_view() const { return text; }
};

inline std::ostream& operator<<(std::ostream& os, const message& m) { return os << m.text; }

// The text with each "{}" replaced by the next of values; a "{}" with no
// value left stays as it is.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values);
inline std::string fill(const message& m, std::initializer_list<std::string_view> values) {
    return fill(std::string_view(m.text), values);
}

// The entry of the catalogue whose text, with some text in each "{}", is
// line (as a program wrote it, its line end included); nullptr for none.
// Where several fit, the one with the most fixed text, and of those the
// first in messages::all. values gets what stands in the holes.
const message* message_of_line(std::string_view line, std::vector<std::string>* values = nullptr);

// The place (counted from 0) in which entry m holds another message of the
// catalogue whole, for an entry that frames one: talvorin's usage error
// (what is wrong), a converter's usage error and warning (what is wrong, after
// the program or the file) and a converter's error (after the program and
// the file). not_a_frame for every other entry, and for nullptr.
inline constexpr std::size_t not_a_frame = static_cast<std::size_t>(-1);
std::size_t framed_place(const message* m);

// Each entry of the catalogue (base/message_list.h), as a constant of its
// name.
#define TALVORIN_MESSAGE(id, programs, text) inline constexpr message id{#id, programs, text};
#include "base/message_list.h"
#undef TALVORIN_MESSAGE

// Every entry above, in the list's order.
inline constexpr const message* all[] = {
#define TALVORIN_MESSAGE(id, programs, text) &id,
#include "base/message_list.h"
#undef TALVORIN_MESSAGE
};

}  // namespace messages
