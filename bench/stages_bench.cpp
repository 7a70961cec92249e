// Timings of the stages of a run, in process, on the bundled example
// patterns: reading a pattern file, the spline and resampling, the
// integration with its table, the document header, the polar plot, the
// efficiency graph, the PDF and SVG writers, the whole run as the driver
// makes it, for each page format, and the number conversions alone.
//
// The console streams are redirected for every timed call: standard output
// and error into a buffer that discards (the formatting is still done and
// timed), standard input from a string holding the answers. The EPS files
// go to a scratch directory that is removed at exit. A stage that ends the
// run with a fatal message marks its benchmark as failed instead.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/efficiency.h"
#include "app/driver.h"
#include "base/stop.h"
#include "input/pattern_reader.h"
#include "numeric/resample.h"
#include "numeric/voltage.h"
#include "page/page.h"
#include "support/capture.h"
#include "support/files.h"
#include "support/stops.h"
#include "text/decimal.h"
#include "text/number_text.h"
#include "writers/console_tables.h"
#include "writers/page_writers.h"

namespace {

const std::string examples_dir = TALVORIN_EXAMPLES_DIR;
const std::string e_plane_file = examples_dir + "/horn_E.txt";
const std::string h_plane_file = examples_dir + "/horn_H.txt";

// What a whole run reads: the two diameters, the title line and the colour
// answer.
const char dialogue_answers[] = "10\n1\nSmall pyramidal horn, 10 wavelength dish\ny\n";

// The scratch directory of the page files, removed at exit.
const temp_dir& scratch() {
    static const temp_dir dir;
    return dir;
}

// Runs body; a fatal message of a stage fails the benchmark instead of
// ending the process. Returns false after such a failure.
template <typename Body>
bool guarded(benchmark::State& state, Body body) {
    stops_throw throwing;
    try {
        body();
    } catch (const run_stopped&) {
        state.SkipWithError("a stage ended the run with a fatal message");
        return false;
    }
    return true;
}

// What a run has made by the time it describes the page.
struct run_values {
    pattern_points e_points, h_points;
    degree_values e_plane{}, h_plane{}, voltage{};
    diameters sizes{10, 1};
    efficiency_results results;
};

bool prepare(benchmark::State& state, run_values& run) {
    return guarded(state, [&] {
        null_buffer sink;
        std::ostream echo(&sink);
        run.e_points = read_pattern(e_plane_file.c_str(), echo, 6, echo, echo);
        run.h_points = read_pattern(h_plane_file.c_str(), echo, 4, echo, echo);
        run.e_plane = resample_to_degrees(run.e_points, echo);
        run.h_plane = resample_to_degrees(run.h_points, echo);
        run.voltage = feed_voltage(run.e_plane, run.h_plane);
        run.results = efficiency_table(run.voltage, run.sizes, echo);
    });
}

void BM_read_pattern(benchmark::State& state) {
    guarded(state, [&] {
        null_buffer sink;
        std::ostream echo(&sink);
        for (auto _ : state) {
            const pattern_points points = read_pattern(e_plane_file.c_str(), echo, 6, echo, echo);
            benchmark::DoNotOptimize(points.ratio.data());
        }
    });
}
BENCHMARK(BM_read_pattern);

void BM_spline_and_resample(benchmark::State& state) {
    run_values run;
    if (!prepare(state, run)) return;
    guarded(state, [&] {
        null_buffer sink;
        std::ostream warnings(&sink);
        for (auto _ : state) {
            const degree_values levels = resample_to_degrees(run.e_points, warnings);
            benchmark::DoNotOptimize(levels.data());
        }
    });
}
BENCHMARK(BM_spline_and_resample);

void BM_voltage(benchmark::State& state) {
    run_values run;
    if (!prepare(state, run)) return;
    for (auto _ : state) {
        const degree_values voltage = feed_voltage(run.e_plane, run.h_plane);
        benchmark::DoNotOptimize(voltage.data());
    }
}
BENCHMARK(BM_voltage);

void BM_efficiency_and_table(benchmark::State& state) {
    run_values run;
    if (!prepare(state, run)) return;
    guarded(state, [&] {
        null_buffer sink;
        std::ostream table(&sink);
        for (auto _ : state) {
            const efficiency_results results = efficiency_table(run.voltage, run.sizes, table);
            print_efficiency_table(results, table);
            benchmark::DoNotOptimize(results.efficiency.data());
        }
    });
}
BENCHMARK(BM_efficiency_and_table);

// The page's description, then its text in each format, in memory; the
// argument picks the format: 0 EPS, 1 PDF, 2 SVG.
void BM_page_writers(benchmark::State& state) {
    run_values run;
    if (!prepare(state, run)) return;
    static const page_format formats[3] = {page_format::eps, page_format::pdf, page_format::svg};
    const page_format format = formats[state.range(0)];
    for (auto _ : state) {
        const page::drawing drawing =
            page::describe_page(run.e_plane, run.h_plane, run.results, run.sizes, {"Small pyramidal horn", true});
        const std::string text = page_in(format, drawing);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_page_writers)->ArgName("format")->Arg(0)->Arg(1)->Arg(2);

// The whole run as the program makes it, less the process start and exit;
// the argument picks the page: 0 EPS, 1 PDF, 2 SVG.
void BM_whole_run(benchmark::State& state) {
    static const char* const names[3] = {"run.eps", "run.pdf", "run.svg"};
    const std::string eps = scratch().file(names[state.range(0)]);
    std::string args[] = {"talvorin", e_plane_file, h_plane_file, eps};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
    guarded(state, [&] {
        null_buffer sink;
        for (auto _ : state) {
            // Every run starts from fresh console streams.
            std::istringstream answers(dialogue_answers);
            std::ostream out(&sink);
            std::ostream err(&sink);
            if (talvorin_main(4, argv, {answers, out, err}) != 0) {
                state.SkipWithError("the run did not succeed");
                break;
            }
        }
    });
}
BENCHMARK(BM_whole_run)->ArgName("format")->Arg(0)->Arg(1)->Arg(2);

// 4,020 page coordinates, as many as a page holds, in millimetres of one
// to four digits before the point, with %.4g (EPS) or 3 decimals (PDF, SVG).
std::vector<double> page_coordinates() {
    std::vector<double> values;
    std::uint32_t state = 2026;
    for (int k = 0; k < 4020; ++k) {
        state = state * 1664525u + 1013904223u;
        values.push_back(static_cast<double>(state >> 8) / 65536.0);  // 0 to 256 mm
    }
    return values;
}

void BM_write_coordinates(benchmark::State& state) {
    const std::vector<double> values = page_coordinates();
    const bool decimals = state.range(0) == 1;
    char text[400];
    for (auto _ : state) {
        for (double v : values) {
            char* end = decimals ? write_decimals(text, v, 3) : write_general(text, v, 4);
            benchmark::DoNotOptimize(end);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_write_coordinates)->ArgName("decimals")->Arg(0)->Arg(1);

// The angle and level of 181 pattern lines.
void BM_read_pattern_numbers(benchmark::State& state) {
    std::vector<std::string> lines;
    for (int deg = 0; deg <= 180; ++deg)
        lines.push_back(std::to_string(deg) + "\t" + std::to_string(deg * 0.37) + "\n");
    for (auto _ : state) {
        for (const std::string& line : lines) {
            std::size_t pos = 0;
            double angle = 0.0, level = 0.0;
            benchmark::DoNotOptimize(read_number(line, pos, angle) && read_number(line, pos, level));
            benchmark::DoNotOptimize(level);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_read_pattern_numbers);

}  // namespace

BENCHMARK_MAIN();
