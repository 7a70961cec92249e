#include <iostream>

#include "convert/converter.h"
#include "output/output_file.h"

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    // Ctrl-C or a kill while the pattern files are being written removes
    // their temporary files; the old files under the output names stay.
    install_output_signal_handlers();
    return talvorin_import_main(argc, argv);
}
