#include "base/stop.h"

#include <cstdlib>
#include <ostream>

namespace {
// The cleanup a fatal stop runs, wherever it comes from: mutable global
// state, as a stop deep in a writer has no other road to the output that is
// half written. It and the signal handler's list of temporary files (in the
// output component) are the two things a stop or a signal must reach.
stop_cleanup current_cleanup = nullptr;
// The in-process driver's handler (a test, a fuzzer, the web page): global
// for the same reason, installed for a whole run by whoever drives it.
stop_handler current_handler = nullptr;
}  // namespace

stop_cleanup set_stop_cleanup(stop_cleanup cleanup) {
    stop_cleanup previous = current_cleanup;
    current_cleanup = cleanup;
    return previous;
}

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
    if (current_cleanup != nullptr) current_cleanup();
    if (current_handler != nullptr) current_handler();
    std::exit(1);
}
