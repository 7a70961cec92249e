// Writes one analytic feed in every far-field format that the page's
// simulator box takes, for the browser tests to choose there and to convert
// with the native talvorin-import: CST's ASCII export and .ffs file, FEKO's
// .ffe, HFSS's CSV, GRASP's .cut; and openEMS's HDF5 file, which the page
// cannot read, where this tool is built with the HDF5 library.
//
//   write_feed_files FOLDER
//
// Prints the names written, one a line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "support/feed_files.h"

namespace {

bool write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: write_feed_files FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    analytic_feed feed;
    feed.back = 0.03;
    feed.delta = 0.15;
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"horn_cst.txt", cst_ascii_file(feed)},    {"horn.ffs", cst_ffs_file(feed)},  {"horn.ffe", feko_file(feed)},
        {"horn_hfss.csv", hfss_file(feed, false)}, {"horn.cut", grasp_file(feed, 3)},
    };
    for (const auto& file : files) {
        if (!write(folder + "/" + file.name, file.text)) {
            std::cerr << "write_feed_files: cannot write " << folder << "/" << file.name << "\n";
            return 1;
        }
        std::cout << file.name << "\n";
    }
    if (write_openems_file(feed, folder + "/horn.h5", false)) std::cout << "horn.h5\n";
    return 0;
}
