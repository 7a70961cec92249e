#include "text/shortest.h"

#include <charconv>
#include <string>

std::string shortest_text(double value) {
    char text[32];  // the longest, -2.2250738585072014e-308, takes 24
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}
