#include "record/answers.h"

namespace {
given_answers current;
}

const given_answers& run_answers() { return current; }

void set_run_answers(const given_answers& answers) { current = answers; }
