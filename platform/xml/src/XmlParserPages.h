// The pages the XML parser reads a document from and keeps its nodes and attributes in. A block
// of fresh memory is had in one call rather than a fault for each small page it spans as it is
// filled; memory used before is left as it is.
#pragma once
#include <cstddef>

namespace XmlParserPages {
// Sets the parser's allocation functions; once for the process, before the first parse.
void Install();
// Has the pages of a block just allocated, when they are fresh: a large block (a mapping of its
// own, or heap that never held anything) whose last page is not there yet, or a smaller one that
// lies past the highest block this thread had so (the heap grows upwards).
void HaveIfFresh(void* block, size_t size);
}  // namespace XmlParserPages
