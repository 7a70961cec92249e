#include "support/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "support/text.h"

namespace {

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

run_result run_talvorin(const std::vector<std::string>& args, const run_setup& setup) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("pipe failed");
    signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> argv_store;
    argv_store.push_back(setup.program.empty() ? std::string(TALVORIN_EXE) : setup.program);
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_store) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        if (setup.default_sigpipe) signal(SIGPIPE, SIG_DFL);
        if (setup.umask_bits >= 0) umask(static_cast<mode_t>(setup.umask_bits));
        if (setup.file_size_limit >= 0) {
            // Writes past the limit fail with EFBIG instead of killing.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(setup.file_size_limit),
                               static_cast<rlim_t>(setup.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    set_nonblocking(in_pipe[1]);

    run_result result;
    std::string input = setup.input;  // what is still to be written grows at the prompt
    size_t written = 0;
    bool in_open = true;   // the write end of standard input
    bool acted = setup.prompt.empty();
    bool out_open = true, err_open = true;
    char buf[65536];
    while (out_open || err_open) {
        if (in_open && written >= input.size() && !setup.keep_input_open) {
            close(in_pipe[1]);
            in_open = false;
        }
        pollfd fds[3];
        int count = 0;
        int out_idx = -1, err_idx = -1, in_idx = -1;
        if (out_open) { fds[count] = {out_pipe[0], POLLIN, 0}; out_idx = count++; }
        if (err_open) { fds[count] = {err_pipe[0], POLLIN, 0}; err_idx = count++; }
        if (in_open && written < input.size()) { fds[count] = {in_pipe[1], POLLOUT, 0}; in_idx = count++; }
        const int ready = poll(fds, static_cast<nfds_t>(count), setup.silence_limit_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        if (in_idx >= 0 && (fds[in_idx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(in_pipe[1], input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN) written = input.size();
        }
        for (auto [idx, fd, target, open] :
             {std::tuple{out_idx, out_pipe[0], &result.out, &out_open},
              std::tuple{err_idx, err_pipe[0], &result.err, &err_open}}) {
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) target->append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EAGAIN) { close(fd); *open = false; }
        }
        if (!acted && ends_with(result.out, setup.prompt)) {
            acted = true;
            if (setup.signal_at_prompt != 0) kill(pid, setup.signal_at_prompt);
            if (setup.close_stdout_at_prompt && out_open) {
                close(out_pipe[0]);
                out_open = false;
                input += "T\nn\n";
            }
        }
    }
    if (in_open) close(in_pipe[1]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    return result;
}

run_result run_talvorin(const std::vector<std::string>& args, const std::string& stdin_text,
                        const std::string& cwd) {
    run_setup setup;
    setup.cwd = cwd;
    setup.input = stdin_text;
    return run_talvorin(args, setup);
}

run_result run_program(const std::string& exe, const std::vector<std::string>& args,
                       const std::string& stdin_text, const std::string& cwd) {
    run_setup setup;
    setup.program = exe;
    setup.cwd = cwd;
    setup.input = stdin_text;
    return run_talvorin(args, setup);
}

std::set<std::string> folder_entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string source_path(const std::string& relative) {
    return std::string(TALVORIN_SOURCE_DIR) + "/" + relative;
}

std::string expected(const std::string& name) {
    std::string path = source_path("tests/expected/" + name);
    if (!file_exists(path)) throw std::runtime_error("missing expected file " + path);
    return read_file(path);
}

std::string uniform_feed0_table() {
    const std::string run = expected("table_uniform_feed0.txt");
    const std::size_t begin = run.find("\n\n  Half");
    const std::size_t end = run.find("\n Title line for output graph: ");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return "no table in the expected run";
    return run.substr(begin, end - begin);
}

std::string first_difference(const std::string& actual, const std::string& wanted) {
    if (actual == wanted) return "";
    std::istringstream a(actual), w(wanted);
    std::string la, lw;
    for (int line = 1;; ++line) {
        bool ha = static_cast<bool>(std::getline(a, la));
        bool hw = static_cast<bool>(std::getline(w, lw));
        if (!ha && !hw) return "texts differ only in their final line end";
        if (!ha || !hw || la != lw) {
            std::ostringstream m;
            m << "first difference at line " << line << ":\n  actual: "
              << (ha ? "\"" + la + "\"" : "<end>") << "\n  wanted: " << (hw ? "\"" + lw + "\"" : "<end>");
            return m.str();
        }
    }
}
