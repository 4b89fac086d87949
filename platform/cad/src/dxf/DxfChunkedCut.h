#pragma once
// Cuts a large drawing's text into groups on several threads, one piece of the text each. A
// piece starts at a line "0" followed by a record's type: where a group starts, if the text is
// well formed. Each thread counts its piece's lines (which gives where its groups go among all),
// then cuts it; the pieces are taken only when each ended exactly where the next began, and
// every group up to "0 EOF" was whole and well formed. Anything else (a damaged text, a piece
// that began on a value line) is left to the one pass, which reports it.
//
// The places of a drawing's structure (its sections, tables and blocks) are not checked here:
// the records that open and close them are listed, for one pass over them in order.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "DxfTagBuffer.h"

class DxfChunkedCut {
 public:
  // What the pieces gave, all taken together.
  struct Outcome {
    size_t pieces = 0;
    size_t tags = 0;     // groups, "0 EOF" the last
    size_t records = 0;  // "0 <type>" groups
    // The largest handle in groups 5 and 105 (one after a "9" variable name left out); 0 for none.
    uint64_t maxHandle = 0;
    // The groups "0 SECTION", "0 ENDSEC", "0 TABLE", ... "0 EOF", in order.
    std::vector<size_t> structural;
  };

  // Texts smaller than this are cut in one pass: threads would cost more than they save.
  static constexpr size_t kLeastBytes = size_t(2) << 20;
  static constexpr size_t kLeastPieceBytes = size_t(1) << 20;
  // More threads cost more to start and to wait for than their pieces save.
  static constexpr unsigned kMostPieces = 4;

  // The pieces a text of that size is cut in on this machine: 1 (one pass) for a small text or
  // on a machine of one or two cores.
  static unsigned piecesFor(size_t bytes);

  // Cuts the text in up to `pieces` pieces into out (room for `room` groups). False when the
  // text cannot be taken this way; out then holds nothing to go by. inTurn cuts the pieces one
  // after another on this thread, as the threads would (what a check of the pieces wants).
  static bool cut(std::string_view text, DxfTag* out, size_t room, unsigned pieces, Outcome& outcome,
                  bool inTurn = false);

  // Where the pieces of a text would start, after the text's own start: each a line "0" (blanks
  // around it allowed) followed by a line starting with a letter, found from an even share of
  // the text on; fewer when the text has no such place.
  static std::vector<size_t> pieceStarts(std::string_view text, unsigned pieces);
};
