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

#include "app/driver.h"
#include "record/stop.h"
#include "record/talvorin.h"
#include "support/capture.h"
#include "support/files.h"
#include "support/stops.h"
#include "text/decimal.h"
#include "text/number_text.h"
#include "writers/page_writers.h"

namespace {

const std::string examples_dir = TALVORIN_EXAMPLES_DIR;
const std::string e_plane_file = examples_dir + "/horn_E.txt";
const std::string h_plane_file = examples_dir + "/horn_H.txt";

// What the header reads: the line end left by the previous answer, the
// title line and the colour answer.
const char header_answers[] = "\nSmall pyramidal horn, 10 wavelength dish\ny\n";
// What a whole run reads: the two diameters, then the header's answers.
const char run_answers[] = "10\n1\nSmall pyramidal horn, 10 wavelength dish\ny\n";

// The scratch directory of the EPS files, removed at exit.
const temp_dir& scratch() {
    static const temp_dir dir;
    return dir;
}

// Empties the file, as the header does before the plots append.
void truncate_file(const std::string& name) { std::ofstream file(name, std::ios::trunc); }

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

// Both planes read, resampled and combined: the record as the integration
// finds it.
bool prepare_patterns(benchmark::State& state, talvorin& record) {
    return guarded(state, [&] {
        quiet_console quiet;
        record.refl_dia = 10;
        record.feed_dia = 1;
        for (const std::string* name : {&e_plane_file, &h_plane_file}) {
            record.fpdata_in(name->c_str());
            record.spline();
            record.interpolate();
        }
        record.average_power_to_voltage();
    });
}

// The record as the plots find it: results computed, colour chosen.
bool prepare_results(benchmark::State& state, talvorin& record, bool colour) {
    if (!prepare_patterns(state, record)) return false;
    if (!guarded(state, [&] {
            quiet_console quiet;
            record.integrate_pattern();
        }))
        return false;
    record.colorplot = colour ? 1 : 0;
    return true;
}

void BM_read_pattern(benchmark::State& state) {
    talvorin record;
    guarded(state, [&] {
        quiet_console quiet;
        for (auto _ : state) {
            record.npatt = 0;
            record.fpdata_in(e_plane_file.c_str());
            benchmark::DoNotOptimize(record.in_ratio);
        }
    });
}
BENCHMARK(BM_read_pattern);

void BM_spline_and_resample(benchmark::State& state) {
    talvorin record;
    if (!guarded(state, [&] {
            quiet_console quiet;
            record.fpdata_in(e_plane_file.c_str());
        }))
        return;
    guarded(state, [&] {
        for (auto _ : state) {
            record.spline();
            record.interpolate();
            benchmark::DoNotOptimize(record.Ep);
        }
    });
}
BENCHMARK(BM_spline_and_resample);

void BM_voltage(benchmark::State& state) {
    talvorin record;
    if (!prepare_patterns(state, record)) return;
    for (auto _ : state) {
        record.average_power_to_voltage();
        benchmark::DoNotOptimize(record.vfeed);
    }
}
BENCHMARK(BM_voltage);

void BM_integrate_and_table(benchmark::State& state) {
    talvorin record;
    if (!prepare_patterns(state, record)) return;
    guarded(state, [&] {
        quiet_console quiet;
        // The table is printed in the reader's fixed-point notation.
        std::cout.setf(std::ios::fixed, std::ios::floatfield);
        std::cout.setf(std::ios::showpoint);
        for (auto _ : state) {
            record.integrate_pattern();
            benchmark::DoNotOptimize(record.efficiency);
        }
    });
}
BENCHMARK(BM_integrate_and_table);

void BM_eps_header(benchmark::State& state) {
    talvorin record;
    record.refl_dia = 10;
    record.feed_dia = 1;
    const std::string eps = scratch().file("header.eps");
    guarded(state, [&] {
        quiet_console quiet;
        for (auto _ : state) {
            std::istringstream answers(header_answers);
            stream_redirect in(std::cin, answers.rdbuf());
            record.PSfileheader(eps.c_str());
        }
    });
}
BENCHMARK(BM_eps_header);

// Each plot appends to an emptied file; the emptying is not timed.
void BM_polar_plot(benchmark::State& state) {
    talvorin record;
    if (!prepare_results(state, record, true)) return;
    const std::string eps = scratch().file("polar.eps");
    guarded(state, [&] {
        for (auto _ : state) {
            state.PauseTiming();
            truncate_file(eps);
            state.ResumeTiming();
            record.dplot(eps.c_str());
        }
    });
}
BENCHMARK(BM_polar_plot);

void BM_efficiency_graph(benchmark::State& state) {
    talvorin record;
    if (!prepare_results(state, record, state.range(0) != 0)) return;
    const std::string eps = scratch().file("graph.eps");
    guarded(state, [&] {
        for (auto _ : state) {
            state.PauseTiming();
            truncate_file(eps);
            state.ResumeTiming();
            record.eplot(eps.c_str());
        }
    });
}
BENCHMARK(BM_efficiency_graph)->ArgName("colour")->Arg(0)->Arg(1);

// The page's description and its PDF and SVG text, in memory.
void BM_page_writers(benchmark::State& state) {
    talvorin record;
    if (!prepare_results(state, record, true)) return;
    const bool pdf = state.range(0) == 0;
    for (auto _ : state) {
        const page::drawing drawing = page::describe_page(record, "Small pyramidal horn");
        const std::string text = pdf ? pdf_page(drawing) : svg_page(drawing);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_page_writers)->ArgName("svg")->Arg(0)->Arg(1);

// The whole run as the program makes it, less the process start and exit;
// the argument picks the page: 0 EPS, 1 PDF, 2 SVG.
void BM_whole_run(benchmark::State& state) {
    static const char* const names[3] = {"run.eps", "run.pdf", "run.svg"};
    const std::string eps = scratch().file(names[state.range(0)]);
    std::string args[] = {"talvorin", e_plane_file, h_plane_file, eps};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
    guarded(state, [&] {
        quiet_console quiet;
        for (auto _ : state) {
            std::istringstream answers(run_answers);
            stream_redirect in(std::cin, answers.rdbuf());
            // Every run starts from the initial console formats.
            stream_redirect out(std::cout, std::cout.rdbuf());
            if (talvorin_main(4, argv) != 0) {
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
