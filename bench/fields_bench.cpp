// Timings of the field analysis in process, on the bundled horn's patterns:
// the model and its integration tables, the figures of every whole-degree
// half-angle from 20 to 90 (what the CSV file holds; the printed rows are
// among them), and the antenna temperatures of the same half-angles. The
// argument 1 gives both planes the phase of a feed 0.3 wavelength in front
// of the reference, with a small extra curvature, so that the phase-centre
// search runs; 0 leaves them without phase.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "fields/aperture.h"
#include "fields/noise.h"

namespace {

const std::string examples_dir = TALVORIN_EXAMPLES_DIR;

plane_cut read_cut(const std::string& name, bool with_phase) {
    plane_cut cut;
    std::ifstream file(name);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        std::istringstream words(line);
        double angle = 0.0, level = 0.0;
        if (!(words >> angle >> level)) continue;
        cut.angle_deg.push_back(angle);
        cut.level_db.push_back(level);
        if (with_phase)
            cut.phase_deg.push_back(0.3 * 360.0 * std::cos(angle * 0.017453292519943295) + 0.002 * angle * angle);
    }
    return cut;
}

struct horn {
    plane_cut e, h;
    explicit horn(bool with_phase)
        : e(read_cut(examples_dir + "/horn_E.txt", with_phase)),
          h(read_cut(examples_dir + "/horn_H.txt", with_phase)) {}
};

void BM_field_model_and_tables(benchmark::State& state) {
    const horn feed(state.range(0) != 0);
    for (auto _ : state) {
        const aperture_analysis analysis{feed_model(feed.e, feed.h)};
        benchmark::DoNotOptimize(&analysis);
    }
}
BENCHMARK(BM_field_model_and_tables)->ArgName("phase")->Arg(0)->Arg(1);

void BM_field_efficiencies_71_half_angles(benchmark::State& state) {
    const horn feed(state.range(0) != 0);
    const aperture_analysis analysis{feed_model(feed.e, feed.h)};
    for (auto _ : state)
        for (int deg = 20; deg <= 90; ++deg) {
            const field_efficiencies figures = analysis.at(deg, 10.0, 1.0);
            benchmark::DoNotOptimize(figures.aperture);
        }
}
BENCHMARK(BM_field_efficiencies_71_half_angles)->ArgName("phase")->Arg(0)->Arg(1);

void BM_antenna_temperature_71_half_angles(benchmark::State& state) {
    const horn feed(false);
    const feed_model model(feed.e, feed.h);
    const noise_scene scene;
    for (auto _ : state) {
        const ground_pickup pickup(model, static_cast<double>(state.range(0)));
        for (int deg = 20; deg <= 90; ++deg) benchmark::DoNotOptimize(antenna_temperature(pickup, scene, deg));
    }
}
BENCHMARK(BM_antenna_temperature_71_half_angles)->ArgName("elevation")->Arg(0)->Arg(30)->Arg(90);

// Everything a run with the noise figures adds, with phases: the model, the
// figures and the temperatures of every whole degree.
void BM_fields_and_noise_whole(benchmark::State& state) {
    const horn feed(true);
    for (auto _ : state) {
        const aperture_analysis analysis{feed_model(feed.e, feed.h)};
        const ground_pickup pickup(analysis.model(), 30.0);
        const noise_scene scene;
        for (int deg = 20; deg <= 90; ++deg) {
            benchmark::DoNotOptimize(analysis.at(deg, 10.0, 1.0).aperture);
            benchmark::DoNotOptimize(antenna_temperature(pickup, scene, deg));
        }
    }
}
BENCHMARK(BM_fields_and_noise_whole);

}  // namespace

BENCHMARK_MAIN();
