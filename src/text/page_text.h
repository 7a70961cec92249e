// The text of the page in the encodings its three formats need. A title
// arrives as the bytes typed; the labels of the drawing are plain ASCII.
#pragma once

#include <string>
#include <string_view>

// The characters of bytes as typed: each valid UTF-8 sequence is one
// character, and every other byte is read as Windows-1252, what a Windows
// console types. Control characters (codes below 32, 127 and 128 to 159),
// the five codes Windows-1252 leaves empty and the non-characters U+FFFE
// and U+FFFF are dropped.
std::u32string characters_of(std::string_view bytes);

// The characters of bytes in WinAnsiEncoding, one byte each, the encoding
// the PDF gives its text fonts; a character it does not hold becomes '?'.
std::string win_ansi_of(std::string_view bytes);

// The characters of bytes in UTF-8, with &, <, >, " and ' written as XML
// references, so the result is safe as SVG text and as an attribute value.
std::string xml_text_of(std::string_view bytes);

// The text as the body of a PostScript string literal, to go between "("
// and ")": backslash, "(" and ")" get a backslash before them, control
// characters (codes 0 to 31 and 127) become a backslash and three octal
// digits, every other byte stays as it is. The string's value is the text.
std::string ps_string_body(std::string_view text);

// The bytes as the body of a PDF literal string, between "(" and ")":
// backslash and parentheses escaped, bytes outside 32..126 as a backslash
// and three octal digits, so the file stays plain ASCII.
std::string pdf_string_body(std::string_view bytes);

// The characters of bytes as a PDF text string in UTF-16BE with its byte
// order mark, written as a hexadecimal string: <FEFF0054...>. For the
// document information, where any character may stand.
std::string pdf_text_string(std::string_view bytes);

// The codes of the Symbol font as the characters they show: its Latin
// letters are Greek ones (a alpha, l lambda, ...); other codes stay as
// they are. The result is UTF-8.
std::string symbol_text_of(std::string_view codes);
