// The pages the XML parser reads a document from and keeps its nodes and attributes in. A block
// of fresh memory is had in one call rather than a fault for each small page it spans as it is
// filled; memory used before is left as it is.
#pragma once
#include <cstddef>

class CLargePageArena;

namespace XmlParserPages {
// Sets the parser's allocation functions; once for the process, as the library loads (calling
// it again does nothing).
void Install();
// Has the pages of a block just allocated, when they are fresh: a large block (a mapping of its
// own, or heap that never held anything) whose last page is not there yet, or a smaller one that
// lies past the highest block this thread had so (the heap grows upwards).
void HaveIfFresh(void* block, size_t size);
// Has the parser's pages of 16 KB and more on this thread cut from `arena` (null: from the heap,
// as before the first call); returns the arena they were cut from before.
CLargePageArena* CutFrom(CLargePageArena* arena);
}  // namespace XmlParserPages
