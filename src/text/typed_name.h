// File names as people give them: typed, pasted, or dropped into a terminal,
// which quotes a name the way its shell would read it. A name in single
// quotes is read up to the closing quote, a POSIX shell's '\'' inside it
// standing for one quote. On POSIX systems a backslash before a blank, a
// quote or another backslash stands for that character, and a name that
// starts with ~/ (or is ~ alone) starts in $HOME, one that starts with
// ~user/ in that user's home folder when there is such a user. Windows,
// where a backslash separates folders, keeps backslashes and tildes as they
// are. A name with none of these characters is taken byte for byte.
#pragma once

#include <string>
#include <string_view>

// Which rules: a POSIX shell's, or Windows', where only quotes are read.
enum class name_rules { posix, windows };

#ifdef _WIN32
constexpr name_rules system_name_rules = name_rules::windows;
#else
constexpr name_rules system_name_rules = name_rules::posix;
#endif

// Where the bytes of an answer come from: peek gives the next byte (as an
// unsigned char) or -1 at the end, get takes it. A stream of answers and a
// word of the command line both give their bytes through it.
class name_source {
public:
    virtual ~name_source() = default;
    virtual int peek() = 0;
    virtual void get() = 0;
};

// Reads one name from source, which stands at its first byte (not a blank,
// not a double quote: the caller skips blanks and reads double-quoted
// names itself). As an answer (whole false) the name ends at the first
// blank or line end that no backslash escapes, or, when it begins with a
// single quote, at the first blank or line end after the closing quote
// (what stands right after it is joined to the name, as a shell joins the
// pieces of a word: so '\'' is one quote); without a closing quote it is
// the rest of the line. The blank or line end is left in source. As a whole
// word (true: a word of the command line) every byte belongs to the name,
// blanks included. Carriage returns inside the quotes of an answer are
// dropped, as a DOS line end leaves them. A ~ is read only at the start of
// a name that does not begin with a quote, as a shell reads it.
std::string read_typed_name(name_source& source, bool whole, name_rules rules = system_name_rules);

// A whole word of the command line, such as a converter's file name,
// read as read_typed_name reads it.
std::string typed_name(std::string_view word, name_rules rules = system_name_rules);
