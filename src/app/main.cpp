#include <iostream>

#include "app/driver.h"

int main(int argc, char* argv[]) {
    // The console streams need not stay in step with C stdio; this keeps them
    // buffered. Standard input and error stay tied to standard output, so
    // prompts and pending output are flushed before a read or an error line.
    std::ios::sync_with_stdio(false);
    return talvorin_main(argc, argv);
}
