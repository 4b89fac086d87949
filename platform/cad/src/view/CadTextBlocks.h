#pragma once
// Blocks for the texts of result buffers. A text block is always a block of its own from
// malloc (free() releases it); a thread keeps some of the blocks its chains released, by size,
// for its next texts: a chain read and released again and again (one entity's extended data after
// another's) then takes no trip through the allocator for its texts either.
#include <cstddef>

#include "cad/AcResbuf.h"

// A block with room for `chars` characters and their zero.
ACHAR* cadNewTextBlock(size_t chars);
// Releases a text block (null: nothing), kept for the thread's next texts when there is room.
void cadFreeTextBlock(ACHAR* text);
