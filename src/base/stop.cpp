#include "base/stop.h"

#include <cstdlib>
#include <ostream>

#include "output/output_file.h"

namespace {
// Global on purpose: a stop deep in any stage must reach the handler that
// the in-process driver (a test, a fuzzer) installed for the whole run.
stop_handler current_handler = nullptr;
}  // namespace

stop_handler set_stop_handler(stop_handler handler) {
    stop_handler previous = current_handler;
    current_handler = handler;
    return previous;
}

void throw_run_stopped() { throw run_stopped{}; }

void stop_run(std::ostream& os, std::string_view message) {
    os << message;
    os.flush();
    // A page or results file not yet complete is removed; what stood under
    // its name before the run stays.
    discard_pending_outputs();
    if (current_handler != nullptr) current_handler();
    std::exit(1);
}
