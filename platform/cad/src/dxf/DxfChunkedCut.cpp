#include "DxfChunkedCut.h"

#include <win/Process.h>

#include <algorithm>
#include <barrier>
#include <cstring>
#include <thread>

#include "DxfCode.h"
#include "DxfGroupSyntax.h"
#include "DxfLineEnds.h"
#include "DxfValue.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace DxfGroupSyntax;

namespace {

size_t countLines(const char* p, const char* e) {
  size_t n = 0;
#if defined(__SSE2__)
  const __m128i nl = _mm_set1_epi8('\n');
  for (; e - p >= 16; p += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    n += (size_t)__builtin_popcount((unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, nl)));
  }
#endif
  for (; p < e; ++p) n += *p == '\n';
  return n;
}

// One piece of the text and what its thread made of it.
struct Piece {
  size_t from = 0, to = 0;  // bytes of the text
  size_t lines = 0;         // line ends in [from, to)
  size_t base = 0;          // the index of its first group among all
  size_t count = 0, records = 0;
  uint64_t maxHandle = 0;
  size_t stopped = 0;  // where its last group ended
  bool eof = false;    // it holds "0 EOF"
  bool whole = false;  // cut to its end (or "0 EOF") with no fault
  std::vector<size_t> structural;
};

// Cuts the groups that start in [piece.from, piece.to) into out from piece.base on, up to "0 EOF",
// never past `room` (the places its lines give it, so that no two threads write one place).
// Stops, not whole, at anything the one pass would report or treat otherwise.
void cutPiece(std::string_view text, DxfTag* out, size_t room, Piece& piece) {
  const NumericCodes& numeric = NumericCodes::instance();
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* const to = begin + piece.to;
  const char* p = begin + piece.from;
  DxfLineEnds lineEnds(begin, end);
  lineEnds.startTurns(p);
  size_t count = 0;
  DxfTag* const first = out + piece.base;
  while (p < to) {
    const char* codeEnd = lineEnds.nextInTurn();
    if (!codeEnd || codeEnd + 1 >= end) return;  // cut short, or blank lines at the end
    const char* v = codeEnd + 1;
    const char* valueEnd = lineEnds.nextInTurn();
    const char* next = valueEnd ? valueEnd + 1 : end;
    if (!valueEnd) valueEnd = end;
    const char* c = p;
    const char* ce = codeEnd;
    int code = 0;
    if (!parseCode(c, ce, code) || !knownCode(code)) return;
    const char* ve = valueEnd;
    if (ve > v && ve[-1] == '\r') --ve;
    std::string_view value(v, ve - v);
    if (numeric(code) && !isNumber(value)) return;
    if (piece.base + count >= room) return;
    const DxfTag tag{(int16_t)code, (uint16_t)std::min<size_t>(value.size(), DxfTag::kLongValue),
                     (uint32_t)(v - begin)};
    p = next;
    if (code == 0) {
      std::string_view type = trim(value);
      ++piece.records;
      if (isStructural(type)) piece.structural.push_back(piece.base + count);
      first[count++] = tag;
      if (type == "EOF") {
        piece.eof = true;
        break;
      }
      continue;
    }
    if ((code == DxfCode::kHandle || code == DxfCode::kDimStyleHandle) &&
        (piece.base + count == 0 || (count > 0 && first[count - 1].code != DxfCode::kVariable)))
      piece.maxHandle = std::max<uint64_t>(piece.maxHandle, DxfValue::handle(value).value());
    first[count++] = tag;
  }
  piece.count = count;
  piece.stopped = (size_t)(p - begin);
  piece.whole = true;
}

}  // namespace

unsigned DxfChunkedCut::piecesFor(size_t bytes) {
  if (bytes < kLeastBytes) return 1;
  // The cores this process may run on (fewer than the machine's in a container so limited).
  unsigned cores = ktn::process::AllowedProcessors();
  if (cores <= 2) return 1;
  size_t bySize = bytes / kLeastPieceBytes;
  return (unsigned)std::min<size_t>({bySize, (size_t)cores - 1, (size_t)kMostPieces});
}

std::vector<size_t> DxfChunkedCut::pieceStarts(std::string_view text, unsigned pieces) {
  std::vector<size_t> starts;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (unsigned k = 1; k < pieces; ++k) {
    size_t from = std::max(text.size() / pieces * k, starts.empty() ? size_t(1) : starts.back() + 1);
    // The first whole line from there on.
    const char* line = from < text.size() ? static_cast<const char*>(std::memchr(begin + from - 1, '\n', end - (begin + from - 1))) : nullptr;
    size_t found = std::string_view::npos;
    while (line && line + 1 < end) {
      const char* s = line + 1;
      const char* e = static_cast<const char*>(std::memchr(s, '\n', end - s));
      if (!e) break;
      std::string_view l(s, e - s);
      if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
      if (trim(l) == "0" && e + 1 < end) {
        char t = e[1];
        if ((t >= 'A' && t <= 'Z') || (t >= 'a' && t <= 'z')) {
          found = (size_t)(s - begin);
          break;
        }
      }
      line = e;
    }
    if (found == std::string_view::npos) break;
    starts.push_back(found);
  }
  return starts;
}

bool DxfChunkedCut::cut(std::string_view text, DxfTag* out, size_t room, unsigned pieces, Outcome& outcome,
                        bool inTurn) {
  outcome = Outcome();
  if (pieces < 2) return false;
  std::vector<size_t> starts = pieceStarts(text, pieces);
  if (starts.empty()) return false;
  const size_t n = starts.size() + 1;
  std::vector<Piece> all(n);
  for (size_t k = 0; k < n; ++k) {
    all[k].from = k == 0 ? 0 : starts[k - 1];
    all[k].to = k + 1 < n ? starts[k] : text.size();
  }
  auto count = [&](size_t k) {
    Piece& piece = all[k];
    piece.lines = countLines(text.data() + piece.from, text.data() + piece.to);
  };
  // Once every piece's lines are counted, each knows where its groups go.
  auto cutCounted = [&](size_t k) {
    Piece& piece = all[k];
    for (size_t j = 0; j < k; ++j) piece.base += all[j].lines / 2;
    // A piece begun on a value line would run into the next one's places: it stops short.
    cutPiece(text, out, k + 1 < n ? std::min(room, piece.base + piece.lines / 2) : room, piece);
  };
  if (inTurn) {
    for (size_t k = 0; k < n; ++k) count(k);
    for (size_t k = 0; k < n; ++k) cutCounted(k);
  } else {
    std::barrier<> counted((ptrdiff_t)n);
    auto work = [&](size_t k) {
      count(k);
      counted.arrive_and_wait();
      cutCounted(k);
    };
    std::vector<std::thread> threads;
    threads.reserve(n - 1);
    for (size_t k = 1; k < n; ++k) {
      try {
        threads.emplace_back(work, k);
      } catch (...) {
        // A thread not had: its piece stays uncut (not whole), and the others do not wait for it.
        counted.arrive_and_drop();
      }
    }
    work(0);
    for (auto& t : threads) t.join();
  }

  for (size_t k = 0; k < n; ++k) {
    const Piece& piece = all[k];
    if (!piece.whole) return false;
    outcome.records += piece.records;
    outcome.maxHandle = std::max(outcome.maxHandle, piece.maxHandle);
    outcome.structural.insert(outcome.structural.end(), piece.structural.begin(), piece.structural.end());
    if (piece.eof) {
      outcome.tags = piece.base + piece.count;
      outcome.pieces = n;
      return true;
    }
    // The next piece began where this one's groups ended, and they filled the places it left.
    if (k + 1 == n || piece.stopped != piece.to || piece.count * 2 != piece.lines) return false;
  }
  return false;
}
