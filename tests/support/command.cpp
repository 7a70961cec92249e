#include "support/command.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

command_result run_command(const std::string& command) {
    command_result result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int wait_status = pclose(pipe);
    result.status = (wait_status != -1 && WIFEXITED(wait_status)) ? WEXITSTATUS(wait_status) : -1;
    return result;
}

int shell(const std::string& command) {
    const int wait_status = std::system(command.c_str());
    return (wait_status != -1 && WIFEXITED(wait_status)) ? WEXITSTATUS(wait_status) : -1;
}

std::string shell_quoted(const std::string& s) {
    std::string quoted = "'";
    for (char c : s) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool have_program(const std::string& name) { return run_command("command -v " + shell_quoted(name)).status == 0; }

bool have_ghostscript() { return have_program("gs"); }

command_result render_page(const std::string& eps_path, const std::string& png_path) {
    const std::string device =
        png_path.empty() ? "-sDEVICE=nullpage" : "-sDEVICE=png16m -r50 -sOutputFile=" + shell_quoted(png_path);
    return run_command("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop " + device + " " + shell_quoted(eps_path));
}
