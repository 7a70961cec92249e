#include "output/page_file.h"

#include <ostream>
#include <string>

#include "base/messages.h"
#include "base/stop.h"

void refuse_output_file(const std::string& name, const std::string& reason, std::ostream& message_stream,
                        std::ostream& err) {
    message_stream << messages::cannot_open_output << std::flush;
    if (name.empty()) stop_run(err, messages::no_output_name);
    stop_run(err, messages::fill(messages::output_unopenable, {name, reason}));
}

void refuse_page_write(const std::string& name, const std::string& reason, std::ostream& message_stream,
                       std::ostream& err) {
    message_stream << messages::cannot_write_output << std::flush;
    stop_run(err, messages::fill(messages::output_unwritable, {name, reason}));
}

void write_page_file(output_file& page, const std::string& text, bool binary, std::ostream& message_stream,
                     std::ostream& err) {
    if (!page.write(text, binary)) refuse_page_write(page.name(), page.reason(), message_stream, err);
}
