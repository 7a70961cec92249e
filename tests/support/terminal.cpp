#include "support/terminal.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Reads what is ready on fd into target; false once it has ended (a
// pseudo-terminal's master reports EIO when the last slave closes).
bool drain_ready(int fd, std::string& target) {
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
        target.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

terminal_result run_in_terminal(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                                const std::vector<std::string>& typed, int silence_ms,
                                const std::vector<std::string>& environment) {
    terminal_result result;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
    const std::string slave_name = ptsname(master);
    int err_pipe[2];
    if (pipe(err_pipe) != 0) {
        close(master);
        return result;
    }

    std::vector<std::string> argv_text{exe};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings = environment;

    const pid_t pid = fork();
    if (pid == 0) {
        // A session of its own, whose controlling terminal is the slave.
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);
        if (slave < 0) _exit(127);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(err_pipe[1], 2);
        close(slave);
        close(master);
        close(err_pipe[0]);
        close(err_pipe[1]);
        signal(SIGPIPE, SIG_DFL);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        for (std::string& setting : settings) putenv(setting.data());
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(err_pipe[1]);

    // Everything typed goes to the terminal's input queue at once; the line
    // discipline hands it out a line (or an end of input) per read.
    for (const std::string& line : typed) {
        std::size_t done = 0;
        while (done < line.size()) {
            const ssize_t n = write(master, line.data() + done, line.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }

    bool screen_open = true;
    bool err_open = true;
    while (screen_open || err_open) {
        pollfd fds[2] = {{master, POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        const int ready = poll(fds, 2, silence_ms);
        if (ready == 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (screen_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            screen_open = drain_ready(master, result.screen);
        if (err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            err_open = drain_ready(err_pipe[0], result.err);
        // With the child gone, a master without data ends the screen.
        if (!err_open && screen_open) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                while (drain_ready(master, result.screen) && poll(fds, 1, 0) > 0) {
                }
                if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
                close(master);
                close(err_pipe[0]);
                return result;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!result.timed_out && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    close(master);
    close(err_pipe[0]);
    return result;
}

#endif
