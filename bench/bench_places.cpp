// The place search as a user meets it: solvarin-cities searching the whole
// gazetteer, from the start of the process to its end (the figure that
// counts), beside the same process doing no search (its start and end
// alone), and the search within one process (reading the gazetteer and
// comparing every name).  Wall-clock times; medians of repetitions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "places/gazetteer.h"
#include "places/search.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A data directory holding the shipped gazetteer, found as an installed one.
const std::string& dataDirs() {
    static const std::string dirs = [] {
        const fs::path root = fs::temp_directory_path() / ("solvarin-bench-places-" + std::to_string(::getpid()));
        fs::create_directories(root / "solvarin");
        std::error_code ec;
        fs::create_symlink(fs::path(SOLVARIN_SOURCE_DIR) / "data" / "places.tsv", root / "solvarin" / "places.tsv", ec);
        return root.string();
    }();
    return dirs;
}

// Runs solvarin-cities with args, its output thrown away; false when it failed.
bool runCities(std::initializer_list<const char*> args) {
    std::string envDirs = "XDG_DATA_DIRS=" + dataDirs();
    std::string home = "HOME=" + dataDirs();
    char* envp[] = {envDirs.data(), home.data(), nullptr};
    std::vector<char*> argv{const_cast<char*>(SOLVARIN_CITIES_BINARY)};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, SOLVARIN_CITIES_BINARY, &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CitiesSearchCommand(benchmark::State& state) {
    for (auto _ : state)
        if (!runCities({"search", "zurich"})) state.SkipWithError("solvarin-cities search failed");
}

void BM_CitiesSearchCommandAccents(benchmark::State& state) {
    for (auto _ : state)
        if (!runCities({"search", "São Paulo"})) state.SkipWithError("solvarin-cities search failed");
}

// The baseline: the same program started and ended, its help printed.
void BM_CitiesProcessAlone(benchmark::State& state) {
    for (auto _ : state)
        if (!runCities({"--help"})) state.SkipWithError("solvarin-cities --help failed");
}

void BM_SearchInProcess(benchmark::State& state) {
    const std::string path = std::string(SOLVARIN_SOURCE_DIR) + "/data/places.tsv";
    for (auto _ : state) {
        places::Gazetteer g;
        std::string error;
        if (!places::loadGazetteer(path, g, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(places::search(g, places::parseQuery("zurich"), 10));
    }
}

}  // namespace

BENCHMARK(BM_CitiesSearchCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CitiesSearchCommandAccents)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CitiesProcessAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
