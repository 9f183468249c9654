// The benchmarks' entry point: what the measured scenes save goes to a
// folder of this run, never to the player's save folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/io/Files.h"

int main(int argc, char** argv) {
  const std::filesystem::path saves =
      std::filesystem::temp_directory_path() / ("disaster-city-bench-" + std::to_string(::getpid()));
  Files::SetPersistentDataPath(saves);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(saves, ignored);
  return 0;
}
