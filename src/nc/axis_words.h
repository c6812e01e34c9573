// Axis words and the address words that qualify them: X/Y/Z positions in
// every coordinate system, I/J/K (arc centres, scale factors, rotation axes),
// R, P, Q, L, D, H, the canned-cycle words, the tool radius and length offsets
// with the D and H memories and their setting by G10. The block interpreter
// calls these through block_words.h; nothing here is called from elsewhere.
#pragma once
#include "nc/block_words.h"
