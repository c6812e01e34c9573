// Large buffers taken straight from the system as zero pages.
//
// The pages are mapped only as they are first touched: a buffer that stays
// zero costs no memory and no time, and the first writes are paid by
// whichever thread makes them (the bands of a cut, the threads of a fill)
// instead of all up front by one. Buffers of 2 MB and more ask for transparent
// huge pages, which cost one fault per 2 MB instead of one per 4 KB, and are
// given back a whole page table at a time when freed.
#pragma once
#include <cstddef>

// The huge page: buffers of this size and more ask for them, and threads that
// share the mapping of a buffer take whole ones.
constexpr size_t ZEROED_HUGE_PAGE = size_t{2} << 20;

// A zero-filled buffer of bytes (at least 1), aligned to 64 bytes (a page:
// nothing of it is touched before the caller writes it); nullptr when the
// system has no room.
void* AllocZeroedPages(size_t bytes);

// Gives a buffer of AllocZeroedPages back; nullptr does nothing.
void FreeZeroedPages(void* buffer);

// Makes bytes at p, all inside one buffer of AllocZeroedPages, read as zero
// again. Whole pages are handed back to the system instead of being written,
// so clearing a range that was never touched costs next to nothing.
void ZeroPagesOf(void* p, size_t bytes);

// Makes bytes at p, all inside one buffer of AllocZeroedPages, read as zero
// and be in memory, so that no later write waits for the system to map a
// page. The system zeroes a page as it maps it: pages not in memory (never
// written, or handed back) are mapped without a pass over them here, and only
// pages in memory are written.
void ZeroAndMapPagesOf(void* p, size_t bytes);
