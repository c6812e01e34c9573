// The in-memory program store: the whole NC file held in memory with an index
// of its O-number sub-programs (RUN TYPE MEMORY).
#pragma once

// Frees the stored program text and its sub-program index.
void FreeNcFileIndex();
