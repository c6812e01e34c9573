// Reading and interpreting NC programs: one million G01 lines with X, Y, Z and
// F words, from the file and from the in-memory program store, and one million
// modal lines of two words ("X12.250 Z-3.7136"), as a CAM finishing path writes
// them. The counters
// give the lines per second and the heap allocations per line (0 expected).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "definitions/controller_table.h"
#include "nc/block_interpreter.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_line_source.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "run/program_modes.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Every allocation of the program is counted; the pair below is malloc and free
// underneath, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kLines = 1000000;

// Writes the program into a temporary file once; the file goes at exit.
struct Program {
  std::string mainPath, memoryPath, modalPath;
  Program() {
    char folder[] = "/tmp/veskal_nc_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    const std::string dir = folder;
    mainPath = dir + "/lines.nc";
    memoryPath = dir + "/memory.nc";
    modalPath = dir + "/modal.nc";
    std::FILE* plain = std::fopen(mainPath.c_str(), "wb");
    std::FILE* memory = std::fopen(memoryPath.c_str(), "wb");
    std::FILE* modal = std::fopen(modalPath.c_str(), "wb");
    std::fputs("G01 F1200\n", modal);
    std::fputs("M98 P1\nM30\nO1\n", memory);
    char line[96];
    for (int i = 0; i < kLines; ++i) {
      const int n = std::snprintf(line, sizeof line, "G01 X%.3f Y%.3f Z%.3f F%d\n", (i % 1000) * 0.125,
                                  (i / 1000) * 0.25, -0.5 - (i % 7) * 0.01, 500 + i % 300);
      std::fwrite(line, 1, static_cast<std::size_t>(n), plain);
      std::fwrite(line, 1, static_cast<std::size_t>(n), memory);
      std::fprintf(modal, "X%.3f Z%.4f\n", (i % 1000) * 0.25, -3.5 - (i % 13) * 0.1371);
    }
    std::fputs("M99\n", memory);
    std::fclose(plain);
    std::fclose(memory);
    std::fclose(modal);
    folderPath = dir;
  }
  ~Program() {
    unlink(mainPath.c_str());
    unlink(memoryPath.c_str());
    unlink(modalPath.c_str());
    rmdir(folderPath.c_str());
  }
  std::string folderPath;
};

const Program& TheProgram() {
  static const Program program;
  return program;
}

// One run over the whole program as the block driver reads it; the lines read.
long RunProgram(const std::string& path) {
  ResetInterpreterState();
  gNcReader.level = 0;
  gNcReader.mainFile.reset(std::fopen(path.c_str(), "rb"));
  long lines = 0;
  NcBlock& b = gNcBlock;
  while (gNcReader.readState == NC_READ_ACTIVE) {
    b.gCode = 0;
    b.mCode = -1;
    b.tWord = b.nWord = b.sWord = b.oWord = 0;
    b.arcAngle = b.arcLength = 0.0;
    gNcModal.cycleRepeat = 1;
    if (!ReadNextNcLine()) continue;
    InterpretNcBlock(gNcReader.lineText);
    ++lines;
  }
  gNcReader.mainFile.reset();
  return lines;
}

void Report(benchmark::State& state, long lines, long allocations) {
  state.SetItemsProcessed(lines);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.counters["allocs/line"] = static_cast<double>(allocations) / static_cast<double>(lines ? lines : 1);
}

// The program at path read from its file, again and again.
void InterpretFile(benchmark::State& state, const std::string& path) {
  ResetControllerGlobals();
  gController.decimalPoint = DECIMAL_POINT_YES;
  long lines = 0, allocations = 0;
  for (auto _ : state) {
    const long before = gAllocations.load();
    lines += RunProgram(path);
    allocations += gAllocations.load() - before;
  }
  Report(state, lines, allocations);
}

void BM_InterpretFromFile(benchmark::State& state) { InterpretFile(state, TheProgram().mainPath); }
BENCHMARK(BM_InterpretFromFile)->Unit(benchmark::kMillisecond);

void BM_InterpretModalLines(benchmark::State& state) { InterpretFile(state, TheProgram().modalPath); }
BENCHMARK(BM_InterpretModalLines)->Unit(benchmark::kMillisecond);

void BM_InterpretFromMemory(benchmark::State& state) {
  const Program& p = TheProgram();
  ResetControllerGlobals();
  gController.decimalPoint = DECIMAL_POINT_YES;
  gController.runTypeMemory = 1;
  gNcFilePath = p.memoryPath;
  gNcSubprograms.fileTime = 0;
  LoadNcFileIndex();
  long lines = 0, allocations = 0;
  for (auto _ : state) {
    const long before = gAllocations.load();
    lines += RunProgram(p.memoryPath);
    allocations += gAllocations.load() - before;
  }
  Report(state, lines, allocations);
  FreeNcFileIndex();
}
BENCHMARK(BM_InterpretFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
