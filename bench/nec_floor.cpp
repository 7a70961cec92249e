// talvorin_nec_floor: the least a run of talvorin-nec has to do, as a
// yardstick for its benchmark. It starts, reads the NEC output file line by
// line as talvorin-nec does (std::getline into one string), counts the
// lines and bytes, and exits. It parses nothing and writes nothing.
//
//   talvorin_nec_floor NEC-output-file
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    if (argc != 2) {
        std::fprintf(stderr, "usage: talvorin_nec_floor NEC-output-file\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "talvorin_nec_floor: cannot open %s\n", argv[1]);
        return 1;
    }
    std::string line;
    long lines = 0;
    long long bytes = 0;
    while (std::getline(in, line)) {
        ++lines;
        bytes += static_cast<long long>(line.size()) + 1;
    }
    // The counts decide the exit status, so the reading cannot be left out.
    return (lines > 0 && bytes > 0) ? 0 : 1;
}
