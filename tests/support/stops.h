// A fatal stop turned into an exception while a stage runs in process, so
// that a test, a benchmark or a fuzzer sees it instead of the process
// ending. Header only and free of GoogleTest.
#pragma once

#include "base/stop.h"

// While it lives, a fatal stop throws run_stopped after writing its
// message; the handler before it is put back afterwards.
class stops_throw {
public:
    stops_throw() : previous_(set_stop_handler(throw_run_stopped)) {}
    ~stops_throw() { set_stop_handler(previous_); }
    stops_throw(const stops_throw&) = delete;
    stops_throw& operator=(const stops_throw&) = delete;

private:
    stop_handler previous_;
};
