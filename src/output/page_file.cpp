#include "output/page_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "base/messages.h"
#include "base/stop.h"

void refuse_output_file(const std::string& name, const std::string& reason, std::ostream& message_stream) {
    message_stream << messages::cannot_open_output << std::flush;
    if (name.empty()) stop_run(std::cerr, messages::no_output_name);
    stop_run(std::cerr, messages::fill(messages::output_unopenable, {name, reason}));
}

void open_page_file(std::ofstream& file, const std::string& path, const std::string& name, bool binary,
                    std::ostream& message_stream) {
    if (path.c_str()[0] == '\0') refuse_output_file("", "", message_stream);
    errno = 0;
    file.open(path.c_str(),
              binary ? std::ios::out | std::ios::trunc | std::ios::binary : std::ios::out | std::ios::trunc);
    if (file.is_open()) return;
    // The file streams open through the C library, which says why in errno.
    int error = (errno != 0) ? errno : EIO;
#ifdef _WIN32
    // The Windows C runtime refuses a folder as "Permission denied"; say
    // what it is, as POSIX systems do.
    std::error_code ec;
    if (error == EACCES && std::filesystem::is_directory(path, ec)) error = EISDIR;
#endif
    refuse_output_file(name, std::strerror(error), message_stream);
}

void write_page_file(std::ofstream& file, const std::string& page, std::ostream& message_stream) {
    file.write(page.data(), static_cast<std::streamsize>(page.size()));
    file.close();
    if (file.fail()) stop_run(message_stream, messages::cannot_write_output);
}
