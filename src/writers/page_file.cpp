#include "writers/page_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "output/output_file.h"
#include "record/stop.h"

void refuse_output_file(const std::string& name, const std::string& reason) {
    console_message_stream() << "Cannot open output file. \n" << std::flush;
    if (name.empty()) stop_run(std::cerr, "No output file name given: the input ended. \n");
    stop_run(std::cerr, "Output file " + name + ": " + reason + ". \n");
}

void open_page_file(std::ofstream& file, const char* ofname, std::ios::openmode mode) {
    if (ofname[0] == '\0') refuse_output_file("", "");
    errno = 0;
    file.open(ofname, std::ios::out | mode);
    if (file.is_open()) return;
    // The file streams open through the C library, which says why in errno.
    int error = (errno != 0) ? errno : EIO;
#ifdef _WIN32
    // The Windows C runtime refuses a folder as "Permission denied"; say
    // what it is, as POSIX systems do.
    std::error_code ec;
    if (error == EACCES && std::filesystem::is_directory(ofname, ec)) error = EISDIR;
#endif
    refuse_output_file(output_name_of(ofname), std::strerror(error));
}

void refuse_page_write(const std::string& name, const std::string& reason) {
    console_message_stream() << "Cannot write output file. \n" << std::flush;
    stop_run(std::cerr, "Output file " + name + ": " + reason + ". \n");
}

void close_page_file(std::ofstream& file, const char* ofname) {
    file.close();
    // The file streams write through the C library, which says why in errno:
    // the write that failed is the stream's last call to the system, as a
    // stream that has failed writes nothing more.
    if (file.fail()) refuse_page_write(output_name_of(ofname), std::strerror(errno != 0 ? errno : EIO));
}
