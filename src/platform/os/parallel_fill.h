// Filling and copying large buffers on a few threads at once.
//
// A fresh grid layer is written whole once (the stock's top height, the stock
// backup); most of that time is the system mapping its pages as they are first
// touched, which several threads do side by side. The work is split into
// equal pieces of at least a few megabytes, one per thread; the calling thread
// takes the last piece and returns when every piece is done. With threads 1,
// or a buffer too small to share, the calling thread does it all.
#pragma once
#include <cstddef>

void FillFloatsInParallel(float* p, size_t count, float value, int threads);
void ZeroBytesInParallel(void* p, size_t bytes, int threads);
// ZeroAndMapPagesOf over a buffer of AllocZeroedPages, on at most four of the
// threads, each taking whole huge pages of it.
void ZeroAndMapPagesInParallel(void* p, size_t bytes, int threads);
void CopyBytesInParallel(void* destination, const void* source, size_t bytes, int threads);
