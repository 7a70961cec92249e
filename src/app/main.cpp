#include <iostream>
#include <istream>
#include <memory>
#include <streambuf>

#include "app/console.h"
#include "app/driver.h"
#include "numeric/elementary.h"
#include "output/output_file.h"

int main(int argc, char* argv[]) {
    // The console streams need not stay in step with C stdio; this keeps them
    // buffered. Standard input and error stay tied to standard output, so
    // prompts and pending output are flushed before a read or an error line.
    std::ios::sync_with_stdio(false);
    // In a Windows console, what is typed arrives as typed, and a window
    // opened for this run alone stays until Enter is pressed.
    const std::unique_ptr<std::streambuf> typed = console_input_as_typed();
    std::istream typed_in(typed.get());
    typed_in.tie(&std::cout);
    keep_own_console_window_open();
    // Ctrl-C or a kill while a page is being written removes its temporary
    // file; the old file under the output name stays as it was.
    install_output_signal_handlers();
    elementary::memo memo;
    return talvorin_main(argc, argv, {typed ? typed_in : std::cin, std::cout, std::cerr}, &memo);
}
