// talvorin_benchrun: runs two commands alternately, many times each, and
// reports for each the median wall time and the peak resident memory, and
// the ratio of the first to the second.
//
//   talvorin_benchrun [-n runs] [-w warm-up] [-i stdin-file] [-d dir]
//                     [-r file]... [--time-budget x] [--rss-budget x]
//                     [--label text] -- command args... -- command args...
//
// Each run forks and executes the command in dir (default: the current
// directory) with the standard input read from stdin-file (default
// /dev/null) and the standard output and error sent to /dev/null. Wall time
// is CLOCK_MONOTONIC from before the fork to the return of wait4; peak
// resident memory is ru_maxrss of the child as wait4 reports it, CPU time
// its ru_utime and ru_stime (means: single runs are below the kernel's
// accounting resolution). Each -r file (a path as given, not relative to dir)
// is removed before every run, outside the timing, so that every run creates
// its output anew instead of truncating the previous one. The
// warm-up runs (default 10 each) are not counted. A run that does not exit
// with status 0 ends the benchmark with status 1. The load average of the
// machine before and after the runs is printed beside the figures, and with
// --label a last line "summary: text ..." gives the ratios, their verdicts
// and the load in one line, for a script to collect.
//
// Linux counts in a child's ru_maxrss the resident set it had before exec
// as well, that is the pages it shares with this runner right after the
// fork. The runner therefore keeps its own memory small: all storage is
// reserved before the first run, and it prints with stdio.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct command {
    std::vector<char*> argv;  // null-terminated
    std::string label;        // last path component of argv[0]
    std::vector<double> wall_ms;
    std::vector<long> max_rss_kib;
    std::vector<double> user_ms;    // CPU time in user mode
    std::vector<double> system_ms;  // CPU time in the kernel
};

struct options {
    int runs = 200;
    int warmup = 10;
    const char* stdin_file = "/dev/null";
    const char* dir = nullptr;
    double time_budget = 0.0;  // 0: no verdict
    double rss_budget = 0.0;
    std::vector<const char*> removed;  // unlinked before every run, untimed
    const char* label = nullptr;
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: talvorin_benchrun [-n runs] [-w warm-up] [-i stdin-file] [-d dir]\n"
                 "                         [-r file]... [--time-budget x] [--rss-budget x]\n"
                 "                         [--label text] -- command args... -- command args...\n");
    std::exit(2);
}

double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double ms_of(const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) * 1e-3;
}

// Runs the command once; records its wall time and peak resident memory.
void run_once(const options& opt, command& cmd, bool record) {
    for (const char* name : opt.removed) {
        if (unlink(name) != 0 && errno != ENOENT) {
            std::perror(name);
            std::exit(1);
        }
    }
    const double start_ms = now_ms();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("talvorin_benchrun: fork");
        std::exit(1);
    }
    if (pid == 0) {
        const int in = open(opt.stdin_file, O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
        close(in);
        close(out);
        if (opt.dir != nullptr && chdir(opt.dir) != 0) _exit(126);
        execv(cmd.argv[0], cmd.argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t got;
    do {
        got = wait4(pid, &status, 0, &usage);
    } while (got < 0 && errno == EINTR);
    const double end_ms = now_ms();
    if (got != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "talvorin_benchrun: %s did not exit with status 0 (status %d)\n", cmd.argv[0],
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        std::exit(1);
    }
    if (record) {
        cmd.wall_ms.push_back(end_ms - start_ms);
        cmd.max_rss_kib.push_back(usage.ru_maxrss);  // KiB on Linux
        cmd.user_ms.push_back(ms_of(usage.ru_utime));
        cmd.system_ms.push_back(ms_of(usage.ru_stime));
    }
}

// The value at fraction q (0..1) of the sorted values, by nearest rank; the
// median of an even count is the mean of the two middle values.
template <typename T>
double quantile(std::vector<T> values, double q) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (q == 0.5 && n % 2 == 0)
        return (static_cast<double>(values[n / 2 - 1]) + static_cast<double>(values[n / 2])) / 2;
    const std::size_t k = static_cast<std::size_t>(q * static_cast<double>(n - 1) + 0.5);
    return static_cast<double>(values[k]);
}

// The kernel accounts CPU time in ticks, so single runs read mostly 0 or a
// tick; the mean over the runs is the meaningful figure.
double mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) sum += v;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

const char* verdict(double ratio, double budget) {
    if (budget <= 0.0) return "";
    return ratio <= budget ? "  within budget" : "  OVER BUDGET";
}

// The 1-, 5- and 15-minute load averages; -1 where the system gives none.
struct load_average {
    double minutes[3] = {-1, -1, -1};
};

load_average current_load() {
    load_average load;
    if (getloadavg(load.minutes, 3) != 3) load = load_average();
    return load;
}

}  // namespace

int main(int argc, char* argv[]) {
    options opt;
    std::vector<command> commands;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "-n") == 0 && has_value)
            opt.runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "-w") == 0 && has_value)
            opt.warmup = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "-i") == 0 && has_value)
            opt.stdin_file = argv[++i];
        else if (std::strcmp(argv[i], "-d") == 0 && has_value)
            opt.dir = argv[++i];
        else if (std::strcmp(argv[i], "-r") == 0 && has_value)
            opt.removed.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "--time-budget") == 0 && has_value)
            opt.time_budget = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--rss-budget") == 0 && has_value)
            opt.rss_budget = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--label") == 0 && has_value)
            opt.label = argv[++i];
        else
            usage();
    }
    while (i < argc) {  // at a "--"
        command cmd;
        for (++i; i < argc && std::strcmp(argv[i], "--") != 0; ++i) cmd.argv.push_back(argv[i]);
        if (cmd.argv.empty()) usage();
        cmd.argv.push_back(nullptr);
        const char* slash = std::strrchr(cmd.argv[0], '/');
        cmd.label = slash != nullptr ? slash + 1 : cmd.argv[0];
        commands.push_back(std::move(cmd));
    }
    if (commands.size() != 2 || opt.runs < 1 || opt.warmup < 0) usage();
    for (command& cmd : commands) {
        cmd.wall_ms.reserve(static_cast<std::size_t>(opt.runs));
        cmd.max_rss_kib.reserve(static_cast<std::size_t>(opt.runs));
        cmd.user_ms.reserve(static_cast<std::size_t>(opt.runs));
        cmd.system_ms.reserve(static_cast<std::size_t>(opt.runs));
    }

    // Alternate so that a change of machine load falls on both alike.
    const load_average before = current_load();
    for (int run = 0; run < opt.warmup + opt.runs; ++run)
        for (command& cmd : commands) run_once(opt, cmd, run >= opt.warmup);
    const load_average after = current_load();

    std::printf("%d runs of each, alternating, after %d warm-up runs of each\n", opt.runs, opt.warmup);
    std::printf("%-16s %9s %9s %9s %9s %9s %14s %9s\n", "", "median ms", "p10 ms", "p90 ms", "user ms", "sys ms",
                "median RSS KiB", "max KiB");
    double median_ms[2], median_kib[2];
    for (std::size_t k = 0; k < 2; ++k) {
        const command& cmd = commands[k];
        median_ms[k] = quantile(cmd.wall_ms, 0.5);
        median_kib[k] = quantile(cmd.max_rss_kib, 0.5);
        std::printf("%-16s %9.3f %9.3f %9.3f %9.3f %9.3f %14.0f %9.0f\n", cmd.label.c_str(), median_ms[k],
                    quantile(cmd.wall_ms, 0.1), quantile(cmd.wall_ms, 0.9), mean(cmd.user_ms), mean(cmd.system_ms),
                    median_kib[k], quantile(cmd.max_rss_kib, 1.0));
    }
    const double time_ratio = median_ms[0] / median_ms[1];
    const double rss_ratio = median_kib[0] / median_kib[1];
    std::printf("ratio %s / %s: wall time %.3f%s; peak RSS %.3f%s\n", commands[0].label.c_str(),
                commands[1].label.c_str(), time_ratio, verdict(time_ratio, opt.time_budget), rss_ratio,
                verdict(rss_ratio, opt.rss_budget));
    // Only the budgets given: a figure without one is shown, not judged.
    if (opt.time_budget > 0.0 && opt.rss_budget > 0.0)
        std::printf("budget: wall time ratio <= %.2f, peak RSS ratio <= %.2f\n", opt.time_budget, opt.rss_budget);
    else if (opt.time_budget > 0.0)
        std::printf("budget: wall time ratio <= %.2f\n", opt.time_budget);
    else if (opt.rss_budget > 0.0)
        std::printf("budget: peak RSS ratio <= %.2f\n", opt.rss_budget);
    std::printf("load average (1, 5, 15 min): before %.2f %.2f %.2f, after %.2f %.2f %.2f\n", before.minutes[0],
                before.minutes[1], before.minutes[2], after.minutes[0], after.minutes[1], after.minutes[2]);
    if (opt.label != nullptr)
        std::printf("summary: %s | time %.3f%s | peak RSS %.3f%s | load %.2f-%.2f\n", opt.label, time_ratio,
                    verdict(time_ratio, opt.time_budget), rss_ratio, verdict(rss_ratio, opt.rss_budget),
                    before.minutes[0], after.minutes[0]);
    return 0;
}
