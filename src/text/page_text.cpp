/*
 * Turns typed bytes into the text forms that PDF, PostScript and SVG output take. win_ansi_of,
 * xml_text_of and pdf_text_string first decode through characters_of, so the three agree on which
 * characters a title holds and which are dropped. The string body functions and symbol_text_of
 * work byte by byte without that decoding, so their input must already be in the encoding wanted.
 * The functions share only constant tables and keep no state between calls.
 */
#include "text/page_text.h"

#include <cstdint>

namespace {

// Windows-1252 codes 128 to 159 as Unicode; 0 where the code is empty.
constexpr char32_t windows_1252_high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Tab and line breaks fall below 32 and are refused along with the other control characters, so
// decoded text stays on one line.
bool is_kept(char32_t c) {
    if (c < 32 || (c >= 127 && c < 160)) return false;  // control characters
    return c != 0xFFFE && c != 0xFFFF;
}

// The length of the valid UTF-8 sequence at bytes[i], with its character in
// c; 0 when the bytes there are not one (overlong forms, surrogates and
// values above U+10FFFF are not).
std::size_t utf8_sequence(std::string_view bytes, std::size_t i, char32_t& c) {
    // The lead byte fixes the length, its own payload bits and the least value that needs that
    // length. C3 A9 gives 3 from the lead, then 3 << 6 | 0x29 = 0xE9. C0 and C1 are refused as
    // leads because they could only begin overlong forms.
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    // This must come before the loop, which reads up to bytes[i + length - 1]; a sequence cut off
    // by the end of the text counts as invalid.
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0u) != 0x80u) return 0;
        value = (value << 6) | (next & 0x3Fu);
    }
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; F4 90 80 80 gives 0x110000,
    // beyond the last character.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    c = value;
    return length;
}

// Does no checking of its own: c must be a valid character, as those from characters_of and the
// Greek table are.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

const char hex_digits[] = "0123456789ABCDEF";

}  // namespace

std::u32string characters_of(std::string_view bytes) {
    std::u32string characters;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        std::size_t length = utf8_sequence(bytes, i, c);
        if (length == 0) {
            const unsigned char byte = static_cast<unsigned char>(bytes[i]);
            // Byte 0x80 becomes U+20AC, while 0x81 finds 0 in the table and is dropped below. From
            // 160 up the byte is its own character code.
            c = (byte >= 128 && byte < 160) ? windows_1252_high[byte - 128] : byte;
            length = 1;
        }
        if (c != 0 && is_kept(c)) characters += c;
        // After an invalid lead only one byte is passed, so the next is tried afresh: C3 41 gives
        // U+00C3 and then A.
        i += length;
    }
    return characters;
}

std::string win_ansi_of(std::string_view bytes) {
    std::string encoded;
    for (const char32_t c : characters_of(bytes)) {
        char byte = '?';
        if (c < 256) {
            // Codes 128 to 159 can't arrive here, since characters_of drops them, so these bytes
            // don't clash with those from the table.
            byte = static_cast<char>(c);  // ASCII and Latin-1 keep their codes
        } else {
            // The table is searched backwards, from character to position: U+20AC is at k = 0 and
            // gives byte 128. Its empty entries can't match, as c is at least 256 here.
            for (int k = 0; k < 32; ++k)
                if (windows_1252_high[k] == c) byte = static_cast<char>(128 + k);
        }
        encoded += byte;
    }
    return encoded;
}

std::string xml_text_of(std::string_view bytes) {
    std::string text;
    for (const char32_t c : characters_of(bytes)) {
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        case '\'':
            text += "&apos;";
            break;
        default:
            append_utf8(text, c);
        }
    }
    return text;
}

namespace {

// text as the body of a PostScript or PDF string: backslash, parentheses
// escaped with a backslash; control characters (and, with high_bytes_too,
// bytes above 126) as three octal digits; everything else as it is.
std::string octal_escaped(std::string_view text, bool high_bytes_too) {
    static const char octal_digits[] = "01234567";
    std::string body;
    for (const char ch : text) {
        // Where char is signed, bytes above 127 would be negative and pass the test for codes
        // below 32, so the comparisons use the unsigned value.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '(' || c == ')') {
            body += '\\';
            body += static_cast<char>(c);
        } else if (c < 32 || c == 127 || (high_bytes_too && c > 126)) {
            body += '\\';
            // All three digits are written even for small codes, so that a digit following in the
            // text isn't read as part of the escape. Byte 233 becomes \351.
            body += octal_digits[(c >> 6) & 7];
            body += octal_digits[(c >> 3) & 7];
            body += octal_digits[c & 7];
        } else {
            body += static_cast<char>(c);
        }
    }
    return body;
}

}  // namespace

std::string ps_string_body(std::string_view text) { return octal_escaped(text, false); }

std::string pdf_string_body(std::string_view bytes) { return octal_escaped(bytes, true); }

std::string pdf_text_string(std::string_view bytes) {
    std::string hex = "<FEFF";
    auto unit = [&hex](std::uint32_t u) {
        for (int shift = 12; shift >= 0; shift -= 4) hex += hex_digits[(u >> shift) & 0xF];
    };
    for (const char32_t c : characters_of(bytes)) {
        if (c < 0x10000) {
            unit(c);
        } else {  // a surrogate pair
            // The 20 bits left are split into two halves of ten: U+1F600 gives v = 0xF600, written
            // as D83D and DE00.
            const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        }
    }
    return hex + ">";
}

std::string symbol_text_of(std::string_view codes) {
    // The Greek letter of each lower-case Latin letter a to z in the Symbol
    // font's encoding.
    static const char32_t greek[26] = {0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
                                       0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
                                       0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
    std::string text;
    for (const char c : codes) {
        // The range test also keeps the index within the table's 26 entries. The code l is index
        // 11, U+03BB, written as the bytes CE BB.
        if (c >= 'a' && c <= 'z')
            append_utf8(text, greek[c - 'a']);
        else
            text += c;
    }
    return text;
}
