// Throughput of the two file conversions on generated files of a million lines each, the plain
// formulation (getc, sscanf, fprintf) side by side with the product on one thread and on eight:
// lines and megabytes per second, the peak resident size, and the ratios between them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "convert.h"
#include "generate_input.h"
#include "reference_convert.h"

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace {

constexpr long long LINE_COUNT = 1000000;
constexpr int VARIAXIS = 0;
constexpr int THREADED_JOBS = 8;

struct Sample {
    std::string path;
    double bytes;
};

double peak_rss_mb() {
#ifdef __linux__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
#else
    return 0;
#endif
}

// QIV_BENCH_DIR, when set, holds the samples and outputs (a RAM disk keeps the disk's writeback
// out of the figures); otherwise the temporary folder.
std::filesystem::path sample_dir() {
    const char* dir = std::getenv("QIV_BENCH_DIR");
    return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

// Written line by line, so that the sample never sits in memory.
Sample write_sample(const char* name, std::string (*next_line)(InputGenerator&)) {
    Sample s{(sample_dir() / name).string(), 0};
    std::FILE* f = std::fopen(s.path.c_str(), "wb");
    InputGenerator g = make_generator(2024, false);
    for (long long n = 0; n < LINE_COUNT; ++n) {
        const std::string line = next_line(g);
        std::fwrite(line.data(), 1, line.size(), f);
    }
    s.bytes = static_cast<double>(std::ftell(f));
    std::fclose(f);
    return s;
}

const Sample& clsf_sample() {
    static const Sample s = write_sample("qiv_bench_convert.cls", next_clsf_line);
    return s;
}

const Sample& nc_sample() {
    static const Sample s = write_sample("qiv_bench_convert.nc", next_nc_line);
    return s;
}

using path_converter = ConversionResult (*)(const ConversionOptions&, const std::filesystem::path&, const std::filesystem::path&);

// jobs 0: the plain formulation.
void run(benchmark::State& state, const Sample& input, path_converter reference, path_converter product, int direction) {
    const std::string output = input.path + ".log";
    const int jobs = static_cast<int>(state.range(0));
    ConversionOptions options;
    options.kinematic_type = VARIAXIS;
    options.direction = direction;
    options.jobs = jobs;
    int lines = 0;
    for (auto _ : state) {
        // A fresh output each time: emptying the last one is not part of converting.
        state.PauseTiming();
        std::remove(output.c_str());
        state.ResumeTiming();
        const ConversionResult result = (jobs == 0 ? reference : product)(options, input.path, output);
        if (result.status != ConversionStatus::done) state.SkipWithError("conversion failed");
        lines = result.lines;
    }
    state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB_per_s"] = benchmark::Counter(input.bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["input_MB"] = input.bytes / 1e6;
    state.counters["peak_rss_MB"] = peak_rss_mb();
    std::remove(output.c_str());
}

void clsf_conversion(benchmark::State& state) {
    run(state, clsf_sample(), reference_convert_clsf_file, convert_clsf_file, 1);
}

void nc_conversion(benchmark::State& state) {
    run(state, nc_sample(), reference_convert_nc_program, convert_nc_program, 0);
}

// Argument: jobs, 0 for the plain formulation.
BENCHMARK(clsf_conversion)->ArgName("jobs")->Arg(0)->Arg(1)->Arg(THREADED_JOBS)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(nc_conversion)->ArgName("jobs")->Arg(0)->Arg(1)->Arg(THREADED_JOBS)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The console report, keeping each run's time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void print_ratio(const RatioReporter& reporter, const std::string& name, const char* slower, const char* faster) {
    auto a = reporter.seconds.find(name + "/jobs:" + slower + "/min_time:2.000/real_time");
    auto b = reporter.seconds.find(name + "/jobs:" + faster + "/min_time:2.000/real_time");
    if (a == reporter.seconds.end() || b == reporter.seconds.end()) return;
    std::printf("ratio %s jobs:%s / jobs:%s = %.2f\n", name.c_str(), faster, slower, a->second / b->second);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"clsf_conversion", "nc_conversion"}) {
        print_ratio(reporter, name, "0", "1");
        print_ratio(reporter, name, "1", "8");
    }
    std::printf("(jobs:0 is the plain formulation; jobs:1 the product on one thread)\n");
    std::remove(clsf_sample().path.c_str());
    std::remove(nc_sample().path.c_str());
    benchmark::Shutdown();
    return 0;
}
