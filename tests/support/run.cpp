#include "support/run.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <thread>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// A path the test program was built with, made absolute with the drive of
// the folder the tests started in: a Windows child process that runs in
// another folder (on another drive) still finds it.
std::string built_in_path(const char* path) {
#ifdef _WIN32
    return std::filesystem::absolute(path).string();
#else
    return path;
#endif
}

#ifdef _WIN32

// One argument as the C runtime of the child splits its command line:
// quotes around it, a quote escaped by a backslash, and backslashes doubled
// where they stand before a quote.
std::string quoted_argument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            q.append(2 * backslashes + 1, '\\');
        else
            q.append(backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, '\\');
    return q + "\"";
}

// Reads a pipe to its end.
void drain(HANDLE pipe, std::string* target) {
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) target->append(buf, n);
}

// Writes all of text to a pipe, or as much as the reader takes, then closes it.
void feed(HANDLE pipe, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 65536));
        if (!WriteFile(pipe, text.data() + written, chunk, &n, nullptr) || n == 0) break;
        written += n;
    }
    CloseHandle(pipe);
}

struct pipe_pair {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// A pipe whose child end (the read end for stdin, the write end otherwise)
// is inherited and whose parent end is not.
pipe_pair make_pipe(bool child_reads) {
    SECURITY_ATTRIBUTES sa{};
    sa.nLength = sizeof sa;
    sa.bInheritHandle = TRUE;
    pipe_pair p;
    if (!CreatePipe(&p.read, &p.write, &sa, 0)) throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(child_reads ? p.write : p.read, HANDLE_FLAG_INHERIT, 0);
    return p;
}

#else

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

#endif

}  // namespace

#ifdef _WIN32

// Windows: the program, its folder and its input; the setups of POSIX
// processes (signals, limits, the umask, a hang guard) are for tests left out
// of this build.
run_result run_talvorin(const std::vector<std::string>& args, const run_setup& setup) {
    // Absolute, so that it is found from the child's own folder.
    const std::string exe = built_in_path(setup.program.empty() ? TALVORIN_EXE : setup.program.c_str());
    const std::string& stdin_text = setup.input;
    const std::string& cwd = setup.cwd;
    std::string command_line = quoted_argument(exe);
    for (const auto& a : args) command_line += " " + quoted_argument(a);

    pipe_pair in = make_pipe(true), out = make_pipe(false), err = make_pipe(false);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in.read;
    si.hStdOutput = out.write;
    si.hStdError = err.write;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessA(exe.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
    CloseHandle(in.read);
    CloseHandle(out.write);
    CloseHandle(err.write);
    run_result result;
    if (!started) {
        CloseHandle(in.write);
        CloseHandle(out.read);
        CloseHandle(err.read);
        result.status = 127;
        return result;
    }
    std::string raw_out, raw_err;
    std::thread writer(feed, in.write, std::cref(stdin_text));
    std::thread error_reader(drain, err.read, &raw_err);
    drain(out.read, &raw_out);
    error_reader.join();
    writer.join();
    CloseHandle(out.read);
    CloseHandle(err.read);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Codes from 0xC0000000 are exceptions (an access violation, an abort),
    // not an exit status the program chose.
    result.status = code >= 0xC0000000u ? -1 : static_cast<int>(code);
    result.out = from_text_mode(raw_out, "standard output");
    result.err = from_text_mode(raw_err, "standard error");
    return result;
}

#else

extern "C" char** environ;  // the process's environment, for execve

run_result run_talvorin(const std::vector<std::string>& args, const run_setup& setup) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
    signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> argv_store;
    argv_store.push_back(setup.program.empty() ? std::string(TALVORIN_EXE) : setup.program);
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_store) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The test's own environment with the settings of setup added, made
    // before the fork: the child only calls what is safe after one.
    std::vector<std::string> env_store = setup.environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string setting = *entry;
        const std::string name = setting.substr(0, setting.find('=') + 1);
        bool overridden = false;
        for (const std::string& added : setup.environment) overridden = overridden || added.rfind(name, 0) == 0;
        if (!overridden) env_store.push_back(setting);
    }
    std::vector<char*> envp;
    for (auto& e : env_store) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        if (!setup.input_file.empty()) {
            const int file = open(setup.input_file.c_str(), O_RDONLY);
            if (file < 0) _exit(127);
            dup2(file, 0);
            close(file);
        }
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        if (setup.default_sigpipe) signal(SIGPIPE, SIG_DFL);
        if (setup.umask_bits >= 0) umask(static_cast<mode_t>(setup.umask_bits));
        if (setup.file_size_limit >= 0) {
            // Writes past the limit fail with EFBIG instead of killing.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(setup.file_size_limit), static_cast<rlim_t>(setup.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    set_nonblocking(in_pipe[1]);

    run_result result;
    std::string input = setup.input;  // what is still to be written grows at the prompt
    size_t written = 0;
    bool in_open = true;  // the write end of standard input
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
        if (out_open) {
            fds[count] = {out_pipe[0], POLLIN, 0};
            out_idx = count++;
        }
        if (err_open) {
            fds[count] = {err_pipe[0], POLLIN, 0};
            err_idx = count++;
        }
        if (in_open && written < input.size()) {
            fds[count] = {in_pipe[1], POLLOUT, 0};
            in_idx = count++;
        }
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
        for (auto [idx, fd, target, open] : {std::tuple{out_idx, out_pipe[0], &result.out, &out_open},
                                             std::tuple{err_idx, err_pipe[0], &result.err, &err_open}}) {
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0)
                target->append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EAGAIN) {
                close(fd);
                *open = false;
            }
        }
        if (setup.output_limit >= 0 &&
            result.out.size() + result.err.size() > static_cast<size_t>(setup.output_limit)) {
            kill(pid, SIGKILL);
            for (auto [fd, open] : {std::pair{out_pipe[0], &out_open}, std::pair{err_pipe[0], &err_open}})
                if (*open) close(fd);
            break;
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
    struct rusage usage = {};
    wait4(pid, &wstatus, 0, &usage);
    result.peak_memory_kb = usage.ru_maxrss;
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    return result;
}

#endif

run_result run_talvorin(const std::vector<std::string>& args, const std::string& stdin_text, const std::string& cwd) {
    run_setup setup;
    setup.cwd = cwd;
    setup.input = stdin_text;
    return run_talvorin(args, setup);
}

run_result run_program(const std::string& exe, const std::vector<std::string>& args, const std::string& stdin_text,
                       const std::string& cwd) {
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
    static const std::string source_dir = built_in_path(TALVORIN_SOURCE_DIR);
    return source_dir + "/" + relative;
}

std::string from_text_mode(const std::string& text, const std::string& what) {
    if (!crlf_line_ends) return text;
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
        if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r'))
            ADD_FAILURE() << what << ": a line feed without a carriage return before it at byte " << k;
        lines += text[k];
    }
    return lines;
}

std::string read_output(const std::string& path) { return from_text_mode(read_file(path), path); }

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
            m << "first difference at line " << line << ":\n  actual: " << (ha ? "\"" + la + "\"" : "<end>")
              << "\n  wanted: " << (hw ? "\"" + lw + "\"" : "<end>");
            return m.str();
        }
    }
}
