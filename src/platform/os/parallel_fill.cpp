#include "platform/os/parallel_fill.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/os/zeroed_pages.h"

namespace {

// A piece smaller than this costs more to hand to a thread than it saves.
constexpr size_t kPieceBytes = size_t{4} << 20;
constexpr int kMaxThreads = 16;
// Two threads mapping one huge page wait for each other (each takes whole
// ones: ZEROED_HUGE_PAGE); mapping is the system's work, and more than a few
// threads mapping into one process at once mostly wait for each other too.
constexpr int kMaxMappingThreads = 4;

// Runs work(begin, end) over [0, bytes) in pieces of about minPiece bytes or
// more, each a multiple of align but the last; a thread that cannot be started
// leaves its piece to the calling thread.
template <class Work>
void InPieces(size_t bytes, int threads, Work work, size_t minPiece = kPieceBytes, size_t align = 64) {
  const size_t byPieces = bytes / minPiece;
  int n = static_cast<int>(std::min<size_t>({static_cast<size_t>(std::clamp(threads, 1, kMaxThreads)),
                                             std::max<size_t>(byPieces, 1)}));
  const size_t piece = (bytes / std::max(n, 1) + align - 1) / align * align;  // cache lines stay with one thread
  if (n > 1) n = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), (bytes + piece - 1) / piece));
  if (n <= 1) {
    work(size_t{0}, bytes);
    return;
  }
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<size_t>(n - 1));
  std::vector<std::pair<size_t, size_t>> leftOver;
  for (int k = 0; k + 1 < n; ++k) {
    const size_t begin = piece * k, end = std::min(bytes, piece * (k + 1));
    try {
      helpers.emplace_back(work, begin, end);
    } catch (const std::system_error&) {
      leftOver.emplace_back(begin, end);
    }
  }
  work(std::min(bytes, piece * (n - 1)), bytes);
  for (const auto& [begin, end] : leftOver) work(begin, end);
  for (std::thread& t : helpers) t.join();
}

}  // namespace

void FillFloatsInParallel(float* p, size_t count, float value, int threads) {
  InPieces(count * sizeof(float), threads, [p, value](size_t begin, size_t end) {
    std::fill(p + begin / sizeof(float), p + end / sizeof(float), value);
  });
}

void ZeroBytesInParallel(void* p, size_t bytes, int threads) {
  char* to = static_cast<char*>(p);
  InPieces(bytes, threads, [to](size_t begin, size_t end) {
    if (end > begin) std::memset(to + begin, 0, end - begin);
  });
}

void ZeroAndMapPagesInParallel(void* p, size_t bytes, int threads) {
  char* to = static_cast<char*>(p);
  // A huge page a piece at least: where the system must first find the
  // memory (a virtual machine's host), one such page took milliseconds.
  InPieces(
      bytes, std::min(threads, kMaxMappingThreads),
      [to](size_t begin, size_t end) {
        if (end > begin) ZeroAndMapPagesOf(to + begin, end - begin);
      },
      ZEROED_HUGE_PAGE, ZEROED_HUGE_PAGE);
}

void CopyBytesInParallel(void* destination, const void* source, size_t bytes, int threads) {
  char* to = static_cast<char*>(destination);
  const char* from = static_cast<const char*>(source);
  InPieces(bytes, threads, [to, from](size_t begin, size_t end) {
    if (end > begin) std::memcpy(to + begin, from + begin, end - begin);
  });
}
