#pragma once
// The drawn boxes of many entities gathered into one box on screen, as a ZOOM of the whole drawing
// asks them: measured on several threads when there are enough of them, with the very box, to the
// bit, and the boxes kept alike, that measuring them one by one in their order gives.
//
// Each thread takes pieces of the list in turn. First the threads note the blocks the pieces'
// references draw from; one of them then works those out and keeps their curves' boxes; then
// each thread measures its pieces' entities (the entity's own box, kept for it, and the glyphs
// of its texts), gathering each piece's corners on screen in order. The command thread, which
// takes part, then gathers the pieces in order; an entity that only drawing it measures (one that
// draws texts other than a plain text's) is measured by the command thread in its turn.
//
// Meanwhile the drawing does not change: the command thread runs nothing else.
#include <cstddef>
#include <vector>

#include "cad/AcDbExtents.h"
#include "cad/AcDbObjectId.h"
#include "cad/AcGeMatrix3d.h"
#include "cad/CadApi.h"

class KTN_CAD_API CadDrawnExtentsBatch {
 public:
  // Adds the drawn box of each entity that opens for read, its corners carried by toDisplay, to
  // box. threads: how many to measure with, the command thread among them (0: as many as the
  // machine gives a list that long; 1: all on the command thread); piece: the entities a piece
  // holds (0: kPiece).
  static void addAll(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& toDisplay, AcDbExtents& box,
                     unsigned threads = 0, size_t piece = 0);
  // The entities one piece holds.
  static constexpr size_t kPiece = 2048;
  // How many threads a list of `count` entities is measured with: as many as there are cores this
  // process may run on that other programs leave idle, at most kMostThreads.
  static unsigned threadsFor(size_t count);
  // The same for a process that may run on `cores` of the machine's `online` processors, the
  // machine's load (the last minute's) being `load`.
  static unsigned threadsFor(size_t count, unsigned cores, unsigned online, double load);
};
