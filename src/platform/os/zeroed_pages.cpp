#include "platform/os/zeroed_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VESKAL_ZEROED_PAGES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESKAL_ZEROED_PAGES_FROM_HEAP 1
#endif
#endif

#ifdef VESKAL_ZEROED_PAGES_FROM_HEAP

// Under the address sanitizer the buffers come from its heap, so that it
// still sees every access beyond a layer's end.
void* AllocZeroedPages(size_t bytes) {
  if (bytes == 0) bytes = 1;
  void* p = nullptr;
  if (posix_memalign(&p, 64, bytes) != 0) return nullptr;
  std::memset(p, 0, bytes);
  return p;
}
void FreeZeroedPages(void* buffer) { std::free(buffer); }
void ZeroPagesOf(void* p, size_t bytes) {
  if (bytes > 0) std::memset(p, 0, bytes);
}
void ZeroAndMapPagesOf(void* p, size_t bytes) { ZeroPagesOf(p, bytes); }

#else

namespace {

// The mappings handed out and their lengths, kept apart from them: a length
// written into a mapping would make the allocating thread touch, and the
// system zero, its first page (2 MB) there and then, one layer after the
// other, where the threads that fill a layer would share it.
struct Mapping {
  void* base;
  size_t length;
};
std::mutex gMappingsLock;
// Never destroyed: a buffer may be given back from another object's destructor at exit.
std::vector<Mapping>& Mappings() {
  static auto* mappings = new std::vector<Mapping>;
  return *mappings;
}

// A mapping ends at the huge page its buffer ends in where that costs at most
// an eighth more memory (from 16 MB always): mapping the part beyond the last
// whole huge page in small pages took a small page's fault for every 4 KB of
// it, as long as mapping 4 MB in huge pages, for a 16 MB layer more than half
// the time of its first writes. Elsewhere the mapping ends where the buffer
// does, and that part stays in small pages.
constexpr size_t kHugePage = ZEROED_HUGE_PAGE;
constexpr size_t kHugePagesFrom = kHugePage;
constexpr size_t kMostWastedPart = 8;  // of a buffer, rounded up to a whole huge page
// Below this a range is written, not handed back: the call costs more.
constexpr size_t kHandBackFrom = 64 * 1024;

size_t PageSize() {
  static const size_t page = [] {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<size_t>(p) : size_t{4096};
  }();
  return page;
}

}  // namespace

void* AllocZeroedPages(size_t bytes) {
  if (bytes == 0) bytes = 1;
  const size_t page = PageSize();
  if (bytes > SIZE_MAX - page - 2 * kHugePage) return nullptr;
  size_t length = (bytes + page - 1) / page * page;
  const bool huge = length >= kHugePagesFrom;
  const size_t wholeHugePages = (length + kHugePage - 1) / kHugePage * kHugePage;
  if (huge && wholeHugePages - length <= length / kMostWastedPart) length = wholeHugePages;
  // Huge pages need 2 MB boundaries: map that much more and cut off both ends.
  const size_t mapped = huge ? length + kHugePage : length;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  char* base = static_cast<char*>(raw);
  if (huge) {
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1));
    if (aligned > base) munmap(base, static_cast<size_t>(aligned - base));
    if (base + mapped > aligned + length) munmap(aligned + length, static_cast<size_t>(base + mapped - aligned - length));
    base = aligned;
#ifdef MADV_HUGEPAGE
    madvise(base, length, MADV_HUGEPAGE);  // a hint: refused, it is 4 KB pages
#endif
  }
  try {
    const std::lock_guard<std::mutex> hold(gMappingsLock);
    Mappings().push_back(Mapping{base, length});
  } catch (const std::bad_alloc&) {
    munmap(base, length);
    return nullptr;
  }
  return base;
}

void FreeZeroedPages(void* buffer) {
  if (buffer == nullptr) return;
  size_t length = 0;
  {
    const std::lock_guard<std::mutex> hold(gMappingsLock);
    std::vector<Mapping>& mappings = Mappings();
    const auto it =
        std::find_if(mappings.begin(), mappings.end(), [buffer](const Mapping& m) { return m.base == buffer; });
    if (it == mappings.end()) return;
    length = it->length;
    *it = mappings.back();
    mappings.pop_back();
  }
  munmap(buffer, length);
}

namespace {

// The whole pages of a range to be cleared, once the bytes beyond them at both
// ends are written as zero; none (everything written) when the range is too
// small for handing pages over to pay.
bool ClearAllButWholePages(void* p, size_t bytes, char*& first, char*& last) {
  char* begin = static_cast<char*>(p);
  char* end = begin + bytes;
  const uintptr_t page = PageSize();
  first = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1));
  last = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(end) & ~(page - 1));
  if (bytes < kHandBackFrom || last <= first) {
    std::memset(begin, 0, bytes);
    return false;
  }
  std::memset(begin, 0, static_cast<size_t>(first - begin));
  std::memset(last, 0, static_cast<size_t>(end - last));
  return true;
}

// Maps whole pages that are not in memory as zero pages. A page out in swap
// is not in memory either, but holds data: handing the range back first makes
// every page of it read zero. False when the system cannot (an older kernel has
// no populating), and then the range is untouched or reads zero.
bool MapAsZeroPages(char* p, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  return madvise(p, bytes, MADV_DONTNEED) == 0 && madvise(p, bytes, MADV_POPULATE_WRITE) == 0;
#else
  (void)p;
  (void)bytes;
  return false;
#endif
}

}  // namespace

void ZeroPagesOf(void* p, size_t bytes) {
  if (bytes == 0) return;
  char *first, *last;
  if (!ClearAllButWholePages(p, bytes, first, last)) return;
  // A private anonymous page handed back reads as zero when next touched.
  const size_t whole = static_cast<size_t>(last - first);
  if (madvise(first, whole, MADV_DONTNEED) != 0) std::memset(first, 0, whole);
}

void ZeroAndMapPagesOf(void* p, size_t bytes) {
  if (bytes == 0) return;
  char *first, *last;
  if (!ClearAllButWholePages(p, bytes, first, last)) return;
  const size_t page = PageSize();
  // Which pages are in memory, a few thousand at a time; each run of pages
  // alike is written or mapped as a whole.
  constexpr size_t kPagesAtOnce = 4096;
  unsigned char inMemory[kPagesAtOnce];
  for (char* at = first; at < last;) {
    const size_t pages = std::min<size_t>(kPagesAtOnce, static_cast<size_t>(last - at) / page);
    if (mincore(at, pages * page, inMemory) != 0) {
      std::memset(at, 0, static_cast<size_t>(last - at));
      return;
    }
    for (size_t k = 0; k < pages;) {
      const bool resident = (inMemory[k] & 1) != 0;
      size_t run = 1;
      while (k + run < pages && ((inMemory[k + run] & 1) != 0) == resident) ++run;
      char* from = at + k * page;
      const size_t length = run * page;
      if (resident || !MapAsZeroPages(from, length)) std::memset(from, 0, length);
      k += run;
    }
    at += pages * page;
  }
}

#endif
