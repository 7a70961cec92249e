#include "support/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

namespace {

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

run_result run_talvorin(const std::vector<std::string>& args, const std::string& stdin_text,
                        const std::string& cwd) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("pipe failed");
    signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> argv_store;
    argv_store.push_back(TALVORIN_EXE);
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
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    set_nonblocking(in_pipe[1]);

    run_result result;
    size_t written = 0;
    bool in_open = true;
    if (stdin_text.empty()) {
        close(in_pipe[1]);
        in_open = false;
    }
    bool out_open = true, err_open = true;
    char buf[65536];
    while (out_open || err_open) {
        pollfd fds[3];
        int count = 0;
        int out_idx = -1, err_idx = -1, in_idx = -1;
        if (out_open) { fds[count] = {out_pipe[0], POLLIN, 0}; out_idx = count++; }
        if (err_open) { fds[count] = {err_pipe[0], POLLIN, 0}; err_idx = count++; }
        if (in_open) { fds[count] = {in_pipe[1], POLLOUT, 0}; in_idx = count++; }
        if (poll(fds, static_cast<nfds_t>(count), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (in_idx >= 0 && (fds[in_idx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(in_pipe[1], stdin_text.data() + written, stdin_text.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN) written = stdin_text.size();
            if (written >= stdin_text.size()) { close(in_pipe[1]); in_open = false; }
        }
        for (auto [idx, fd, target, open] :
             {std::tuple{out_idx, out_pipe[0], &result.out, &out_open},
              std::tuple{err_idx, err_pipe[0], &result.err, &err_open}}) {
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) target->append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EAGAIN) { close(fd); *open = false; }
        }
    }
    if (in_open) close(in_pipe[1]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return result;
}

temp_dir::temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talvorin-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

temp_dir::~temp_dir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string temp_dir::write(const std::string& name, const std::string& content) const {
    std::string full = file(name);
    std::ofstream f(full, std::ios::binary);
    f << content;
    return full;
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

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
