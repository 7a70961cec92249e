#include <iostream>

#include "app/console.h"
#include "convert/converter.h"
#include "output/output_file.h"

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    // A console window opened for this run alone stays until Enter is pressed.
    keep_own_console_window_open();
    // Ctrl-C or a kill while the pattern files are being written removes
    // their temporary files; the old files under the output names stay.
    install_output_signal_handlers();
    return talvorin_nec_main(argc, argv);
}
