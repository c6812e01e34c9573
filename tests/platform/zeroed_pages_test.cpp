#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/os/parallel_fill.h"
#include "platform/os/zeroed_pages.h"

namespace {

// Each byte's index, so that a byte written to the wrong place shows.
uint8_t Pattern(size_t k) { return static_cast<uint8_t>(k * 7 + 1); }

bool AllZero(const uint8_t* p, size_t n) {
  for (size_t k = 0; k < n; ++k)
    if (p[k] != 0) return false;
  return true;
}

}  // namespace

// Layers of every size read as zero when new, and a clear makes exactly its
// range zero again, both below and above the size from which whole pages go
// back to the system, with uneven ends inside pages.
TEST(ZeroedPagesTest, NewBuffersReadZeroAndAClearZeroesExactlyItsRange) {
  struct Case {
    size_t size, from, count;
  } cases[] = {{1, 0, 1},          {100, 3, 50},               {70000, 1, 69998},
               {(5u << 20) + 123, 4095, (3u << 20) + 4097}, {(5u << 20) + 123, 0, (5u << 20) + 123}};
  for (const Case& c : cases) {
    for (auto clear : {ZeroPagesOf, ZeroAndMapPagesOf}) {
      SCOPED_TRACE(testing::Message() << c.size << (clear == ZeroPagesOf ? " handed back" : " mapped"));
      auto* p = static_cast<uint8_t*>(AllocZeroedPages(c.size));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
      EXPECT_TRUE(AllZero(p, c.size));
      for (size_t k = 0; k < c.size; ++k) p[k] = Pattern(k);
      clear(p + c.from, c.count);
      for (size_t k = 0; k < c.size; ++k) {
        const bool cleared = k >= c.from && k < c.from + c.count;
        ASSERT_EQ(p[k], cleared ? 0 : Pattern(k)) << k;
      }
      // A page given back takes writes again.
      for (size_t k = 0; k < c.size; ++k) p[k] = Pattern(k + 1);
      for (size_t k = 0; k < c.size; ++k) ASSERT_EQ(p[k], Pattern(k + 1)) << k;
      FreeZeroedPages(p);
    }
  }
  FreeZeroedPages(nullptr);
}

// Mapping a layer's pages ahead of the cut, on any number of threads, clears
// exactly its range whichever of its pages are in memory (written ones are
// written, the others mapped) and leaves every page of the range in memory.
TEST(ZeroedPagesTest, MappingAheadClearsExactlyItsRangeAndLeavesItInMemory) {
  // Whole huge pages and an end in small pages; mapped up to the huge page it ends in.
  for (size_t size : {(size_t{8} << 20) + 300000, (size_t{15} << 20) + 300000}) {
    struct Case {
      size_t from, count;
      size_t writtenStride;  // every other piece of this size written before; 0 none
    } cases[] = {{0, size, 0},
                 {0, size, size_t{1} << 20},
                 {4095, size - 5000, 3 * 4096},
                 {(size_t{2} << 20) + 17, (size_t{6} << 20) + 3, size_t{1} << 20},
                 {100, 70000, 4096}};
    for (const Case& c : cases) {
      for (int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(testing::Message() << size << ": " << c.from << "+" << c.count << " stride "
                                        << c.writtenStride << ", " << threads << " threads");
        auto* p = static_cast<uint8_t*>(AllocZeroedPages(size));
        ASSERT_NE(p, nullptr);
        std::vector<uint8_t> want(size, 0);
        for (size_t k = 0; c.writtenStride > 0 && k < size; k += 2 * c.writtenStride) {
          const size_t end = std::min(size, k + c.writtenStride);
          for (size_t i = k; i < end; ++i) want[i] = Pattern(i);
          std::memcpy(p + k, want.data() + k, end - k);
        }
        std::memset(want.data() + c.from, 0, c.count);
        ZeroAndMapPagesInParallel(p + c.from, c.count, threads);
        ASSERT_EQ(std::memcmp(p, want.data(), size), 0);
#if !defined(__SANITIZE_ADDRESS__)
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t first = (c.from + page - 1) / page, last = (c.from + c.count) / page;
        std::vector<unsigned char> resident(last - first);
        ASSERT_EQ(mincore(p + first * page, (last - first) * page, resident.data()), 0);
        for (size_t k = 0; k < resident.size(); ++k) ASSERT_EQ(resident[k] & 1, 1) << "page " << first + k;
#endif
        FreeZeroedPages(p);
      }
    }
  }
}

// A new layer costs no memory until it is written: the threads that fill a
// layer share its first page too, instead of the allocating thread having it
// zeroed on its own. (Under the address sanitizer layers come from its heap.)
TEST(ZeroedPagesTest, NewBuffersAreNotTouched) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "layers come from the sanitizer's heap";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "layers come from the sanitizer's heap";
#endif
#endif
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  for (size_t size : {size_t{100}, size_t{70000}, (size_t{6} << 20) + 123}) {
    SCOPED_TRACE(size);
    auto* p = static_cast<uint8_t*>(AllocZeroedPages(size));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % page, 0u);
    std::vector<unsigned char> resident((size + page - 1) / page);
    ASSERT_EQ(mincore(p, size, resident.data()), 0);
    for (size_t k = 0; k < resident.size(); ++k) EXPECT_EQ(resident[k] & 1, 0) << "page " << k;
    p[size - 1] = 1;
    ASSERT_EQ(mincore(p, size, resident.data()), 0);
    EXPECT_EQ(resident.back() & 1, 1);
    FreeZeroedPages(p);
  }
}

// However many threads share a fill, a zeroing or a copy, the buffer ends as
// the one-thread loop leaves it, and nothing beyond it is written.
TEST(ZeroedPagesTest, FillsAndCopiesOnThreadsLeaveWhatOneThreadLeaves) {
  const size_t counts[] = {0, 1, 1000, (9u << 20) / 4 + 13};
  for (size_t count : counts) {
    for (int threads : {1, 2, 3, 8, 64}) {
      SCOPED_TRACE(testing::Message() << count << " floats, " << threads << " threads");
      std::vector<float> floats(count + 1, -1.0f);
      FillFloatsInParallel(floats.data(), count, 2.5f, threads);
      for (size_t k = 0; k < count; ++k) ASSERT_EQ(floats[k], 2.5f) << k;
      EXPECT_EQ(floats[count], -1.0f);

      const size_t bytes = count * sizeof(float) + 3;
      std::vector<uint8_t> from(bytes), to(bytes + 1, 0xEE);
      for (size_t k = 0; k < bytes; ++k) from[k] = Pattern(k);
      CopyBytesInParallel(to.data(), from.data(), bytes, threads);
      EXPECT_TRUE(std::memcmp(to.data(), from.data(), bytes) == 0);
      EXPECT_EQ(to[bytes], 0xEE);
      ZeroBytesInParallel(to.data(), bytes, threads);
      EXPECT_TRUE(AllZero(to.data(), bytes));
      EXPECT_EQ(to[bytes], 0xEE);
    }
  }
}
