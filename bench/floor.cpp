// talvorin_floor: the least a run of talvorin has to do, as a yardstick for
// the whole-run benchmark. It starts, reads the two pattern files and the
// answers on the standard input, writes an output file of a given size in a
// few large writes and exits. It computes nothing and prints nothing. The
// file is written as any program must write it that keeps the old file until
// the new one is safe: to a temporary file beside it, flushed to the disk,
// renamed over the name, and the folder flushed after.
//
//   talvorin_floor E-plane-file H-plane-file output-file size_bytes
//   talvorin_floor E-plane-file H-plane-file output-file reference.eps
//
// With a reference file instead of a number, the output gets its size.
// It uses the same C++ runtime as talvorin (file streams of the standard
// library), so the process start-up, library loading and stream set-up that
// any C++ program of this kind pays are in the floor as well.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// One chunk of input or output; the output is written in chunks of this size.
constexpr std::streamsize chunk_bytes = 64 * 1024;
char chunk[chunk_bytes];

[[noreturn]] void fail(const char* what, const char* name) {
    std::fprintf(stderr, "talvorin_floor: %s %s\n", what, name);
    std::exit(1);
}

// Reads the whole file; returns the number of bytes read.
std::streamsize read_all(const char* name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) fail("cannot open", name);
    std::streamsize total = 0;
    while (file.read(chunk, chunk_bytes) || file.gcount() > 0) total += file.gcount();
    return total;
}

// The size argument: a byte count, or the name of a file whose size to take.
std::streamsize output_size(const char* arg) {
    char* end = nullptr;
    const long long bytes = std::strtoll(arg, &end, 10);
    if (end != arg && *end == '\0' && bytes >= 0) return static_cast<std::streamsize>(bytes);
    std::ifstream reference(arg, std::ios::binary | std::ios::ate);
    if (!reference) fail("cannot open", arg);
    return static_cast<std::streamsize>(reference.tellg());
}

}  // namespace

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: talvorin_floor E-plane-file H-plane-file output-file "
                     "size_bytes|reference-file\n");
        return 2;
    }
    const std::streamsize size_bytes = output_size(argv[4]);

    // The input: both patterns and the dialogue answers.
    std::streamsize input_bytes = read_all(argv[1]) + read_all(argv[2]);
    while (std::cin.read(chunk, chunk_bytes) || std::cin.gcount() > 0) input_bytes += std::cin.gcount();

    // The output: lines of 63 blanks, so the file holds real text, written
    // in chunks. Filling the chunk costs next to nothing, as it must in a floor.
    std::memset(chunk, ' ', sizeof chunk);
    for (std::streamsize i = 63; i < chunk_bytes; i += 64) chunk[i] = '\n';
    if (input_bytes == 0) fail("empty input in", argv[1]);
    const std::string name = argv[3];
    const std::size_t cut = name.rfind('/');
    const std::string folder = cut == std::string::npos ? "." : name.substr(0, cut + 1);
    const std::string temporary = (cut == std::string::npos ? "" : folder) + ".floor.tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) fail("cannot create", temporary.c_str());
    for (std::streamsize left = size_bytes; left > 0; left -= chunk_bytes)
        out.write(chunk, left < chunk_bytes ? left : chunk_bytes);
    out.close();
    if (!out) fail("cannot write", temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY);
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0) fail("cannot flush", temporary.c_str());
    if (std::rename(temporary.c_str(), argv[3]) != 0) fail("cannot rename over", argv[3]);
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder_fd < 0 || ::fsync(folder_fd) != 0 || ::close(folder_fd) != 0) fail("cannot flush", folder.c_str());
    return 0;
}
