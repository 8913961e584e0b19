// Throughput of the two file conversions on generated files of a million lines each: lines and
// megabytes per second, and how much the peak resident size grew while converting (it must stay
// flat: the conversions stream).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "convert.h"

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace {

constexpr int LINE_COUNT = 1000000;
constexpr int VARIAXIS = 0;

struct Sample {
    std::string path;
    double bytes;
};

long peak_rss_kb() {
#ifdef __linux__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

std::string temp_path(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// A tool path that sweeps the tool axis around, with the usual records between the motions.
Sample write_clsf() {
    Sample s{temp_path("qiv_bench_convert.cls"), 0};
    std::FILE* f = std::fopen(s.path.c_str(), "w");
    std::fputs("TOOL PATH/BENCH,TOOL,BALL_MILL_D10\nTLDATA/MILL,10.0000,5.0000,75.0000,0.0000,0.0000\n", f);
    for (int n = 2; n < LINE_COUNT; ++n) {
        double t = n * 0.0001;
        if (n % 50 == 0) std::fputs("PAINT/COLOR,31\n", f);
        else if (n % 50 == 1) std::fputs("FEDRAT/MMPM,1200.0000\n", f);
        else
            std::fprintf(f, "GOTO/%.4f,%.4f,%.4f,%.7f,%.7f,%.7f\n", 100 * t, -40 + t, 5 - t, 0.6 * (n % 7) / 7,
                         -0.3 * (n % 5) / 5, 0.8);
    }
    s.bytes = static_cast<double>(std::ftell(f));
    std::fclose(f);
    return s;
}

// A program alternating between absolute and incremental blocks of rotary moves.
Sample write_nc() {
    Sample s{temp_path("qiv_bench_convert.nc"), 0};
    std::FILE* f = std::fopen(s.path.c_str(), "w");
    for (int n = 0; n < LINE_COUNT; ++n) {
        if (n % 100 == 0) std::fprintf(f, "N%d G90 G1 X0 Y0 Z50. A0 C0\n", n);
        else if (n % 100 == 50) std::fprintf(f, "N%d G91 (INCREMENTAL)\n", n);
        else std::fprintf(f, "N%d X%.3f Y%.3f A%.3f C%.3f F1200.\n", n, n * 0.01, -n * 0.02, 0.1 * (n % 9), 0.5 * (n % 11));
    }
    s.bytes = static_cast<double>(std::ftell(f));
    std::fclose(f);
    return s;
}

void run(benchmark::State& state, const Sample& input, int (*convert)(int, int, const char*, const char*), int direction) {
    const std::string output = input.path + ".log";
    long rss_before = peak_rss_kb();
    int lines = 0;
    for (auto _ : state) {
        lines = convert(VARIAXIS, direction, input.path.c_str(), output.c_str());
        if (lines < 0) state.SkipWithError("conversion failed");
    }
    state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB_per_s"] = benchmark::Counter(input.bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["lines"] = lines;
    state.counters["peak_rss_growth_kB"] = static_cast<double>(peak_rss_kb() - rss_before);
    std::remove(output.c_str());
}

void clsf_conversion(benchmark::State& state) {
    static const Sample input = write_clsf();
    run(state, input, convert_clsf_file, 1);
}

void nc_conversion(benchmark::State& state) {
    static const Sample input = write_nc();
    run(state, input, convert_nc_program, 0);
}

BENCHMARK(clsf_conversion)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(nc_conversion)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
