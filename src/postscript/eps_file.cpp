#include "postscript/eps_file.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "record/stop.h"

void open_eps_file(std::ofstream& file, const char* ofname, std::ios::openmode mode) {
    if (ofname[0] == '\0') {
        std::cout << "Cannot open output file. \n";
        std::cout.flush();
        stop_run(std::cerr, "No output file name given: the input ended. \n");
    }
    errno = 0;
    file.open(ofname, std::ios::out | mode);
    if (file.is_open()) return;
    // The file streams open through the C library, which says why in errno.
    const int error = (errno != 0) ? errno : EIO;
    std::cout << "Cannot open output file. \n";
    std::cout.flush();
    stop_run(std::cerr, "Output file " + std::string(ofname) + ": " + std::strerror(error) + ". \n");
}

void close_eps_file(std::ofstream& file) {
    file.close();
    if (file.fail()) stop_run(std::cout, "Cannot write output file. \n");
}

std::string ps_string_body(const char* text) {
    static const char octal_digits[] = "01234567";
    std::string body;
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\\' || c == '(' || c == ')') {
            body += '\\';
            body += static_cast<char>(c);
        } else if (c < 32 || c == 127) {
            body += '\\';
            body += octal_digits[(c >> 6) & 7];
            body += octal_digits[(c >> 3) & 7];
            body += octal_digits[c & 7];
        } else {
            body += static_cast<char>(c);
        }
    }
    return body;
}
