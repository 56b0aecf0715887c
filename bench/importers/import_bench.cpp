// Import of large books: Execute of each plug-in against its baselines in the
// same run, pugixml parsing the same file alone and decoding the cover's
// Base64 alone. Prints the ratio Execute / (parse + decode) and the peak
// memory of a host importing the book, relative to the file size.
#include "large_books.h"

#include <common/base64.h>
#include <plugin_library.h>
#include <tempfile/file_replace.h>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;
using velmoor::bench::LargeBook;
using velmoor::host::PluginLibrary;

namespace {

constexpr std::size_t kCoverBytes = 22 * 1024 * 1024; // about 30 MB of Base64
constexpr std::size_t kTextBytes = 10 * 1024 * 1024;

struct Books {
    std::string folder;
    LargeBook fb2, hcb;
};

const Books &books() {
    static const Books b = [] {
        std::string folder = (fs::temp_directory_path() / "velmoor-bench.XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            std::abort();
        // The plug-ins write their pictures here too, not into the shared
        // temporary folder.
        ::setenv("TMPDIR", folder.c_str(), 1);
        Books books{folder, velmoor::bench::largeFb2(folder), velmoor::bench::largeHcb(folder)};
        // Written by a child process, so that this one stays small for the
        // memory measurement below.
        const pid_t pid = ::fork();
        if (pid == 0) {
            velmoor::bench::writeLargeFb2(books.fb2, kCoverBytes, kTextBytes);
            velmoor::bench::writeLargeHcb(books.hcb, kCoverBytes, kTextBytes);
            ::_exit(0);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || status != 0)
            std::abort();
        return books;
    }();
    return b;
}

const PluginLibrary &plugin(bool fb2) {
    static const PluginLibrary carvolo(CARVOLO_LIBRARY), tessane(TESSANE_LIBRARY);
    return fb2 ? carvolo : tessane;
}

const LargeBook &book(bool fb2) {
    return fb2 ? books().fb2 : books().hcb;
}

void Execute(benchmark::State &state, bool fb2) {
    const auto execute = plugin(fb2).importExecute();
    for (auto _ : state) {
        char *result = nullptr;
        std::int32_t status = 1;
        unsigned char errorText[256] = {};
        std::uint8_t outFlag = 0;
        execute(&result, book(fb2).path.c_str(), &status, errorText, 255, &outFlag, 0, 0);
        if (status != 0)
            state.SkipWithError("import failed");
        std::free(result);
    }
}

void PugixmlParse(benchmark::State &state, bool fb2) {
    for (auto _ : state) {
        pugi::xml_document doc;
        const auto r =
            doc.load_file(book(fb2).path.c_str(), pugi::parse_default | pugi::parse_comments);
        benchmark::DoNotOptimize(r.status);
    }
}

void Base64Cover(benchmark::State &state, bool fb2) {
    const std::string cover = velmoor::bench::readCoverText(book(fb2));
    for (auto _ : state) {
        auto bytes = velmoor::importers::decodeBase64(cover);
        benchmark::DoNotOptimize(bytes);
    }
}

// Not a baseline, only a part of Execute shown apart: decoding the cover and
// writing it as the temporary picture, as the contract asks of every import.
void CoverFile(benchmark::State &state, bool fb2) {
    const std::string cover = velmoor::bench::readCoverText(book(fb2));
    const std::string path = books().folder + "/cover-alone.jpg";
    for (auto _ : state) {
        const auto bytes = velmoor::importers::decodeBase64(cover);
        if (!bytes || !velmoor::tempfile::replaceFile(path, *bytes))
            state.SkipWithError("cannot write the picture");
    }
}

BENCHMARK_CAPTURE(Execute, fb2, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PugixmlParse, fb2, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Base64Cover, fb2, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CoverFile, fb2, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Execute, hcb, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PugixmlParse, hcb, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Base64Cover, hcb, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CoverFile, hcb, false)->Unit(benchmark::kMillisecond);

// Peak resident memory of the reference host importing the book, in bytes.
// A forked child starts with this process's memory in its count, so this runs
// before the benchmarks, while this process is still small.
long hostPeakMemory(const char *library, const std::string &file) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::execl(PLUGIN_HOST, PLUGIN_HOST, "import", library, file.c_str(), "--raw", nullptr);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return -1;
    return usage.ru_maxrss * 1024L;
}

// Prints the figures the goals are stated in after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::pair<long, long> peaks) : peaks_(peaks) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        // With repetitions the median stands for a benchmark; a single run
        // stands for itself.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times_[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char *format : {"fb2", "hcb"}) {
            const std::string f = format;
            const auto ratio = [&](double Time::*kind) {
                const double baseline =
                    times_["PugixmlParse/" + f].*kind + times_["Base64Cover/" + f].*kind;
                return baseline > 0 ? times_["Execute/" + f].*kind / baseline : 0.0;
            };
            const bool fb2 = f == "fb2";
            const double size = double(fs::file_size(book(fb2).path));
            const long peak = fb2 ? peaks_.first : peaks_.second;
            std::printf("%s: file %.1f MB; Execute / (parse + Base64) = %.2f real time, %.2f CPU "
                        "time (goal <= 1.3); host peak memory / file size = %.2f (goal < 3)\n",
                        format, size / 1e6, ratio(&Time::real), ratio(&Time::cpu),
                        double(peak) / size);
            // How much of Execute the mandatory picture file alone takes
            // beyond decoding it (the baselines write no file).
            const Time &cover = times_["CoverFile/" + f], &decode = times_["Base64Cover/" + f];
            const Time &execute = times_["Execute/" + f];
            if (execute.cpu > 0)
                std::printf("%s: writing the picture file adds %.1f ms CPU time (%.0f%% of "
                            "Execute)\n",
                            format, cover.cpu - decode.cpu,
                            100.0 * (cover.cpu - decode.cpu) / execute.cpu);
        }
    }

private:
    struct Time {
        double real = 0, cpu = 0;
    };
    std::map<std::string, Time> times_;
    std::pair<long, long> peaks_; // FB2, HCB
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    books(); // generate the books before any timing
    RatioReporter reporter({hostPeakMemory(CARVOLO_LIBRARY, books().fb2.path),
                            hostPeakMemory(TESSANE_LIBRARY, books().hcb.path)});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(books().folder, ec);
    return 0;
}
