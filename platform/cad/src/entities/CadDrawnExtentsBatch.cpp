#include "entities/CadDrawnExtentsBatch.h"

#include <win/Process.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <limits>
#include <thread>

#include "entities/CadBoxCorners.h"
#include "entities/CadDrawnExtents.h"
#include "entities/CadEntityBoxes.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbStub.h"

namespace {
// Fewer entities than this are measured on the command thread alone: threads would cost more.
constexpr size_t kLeastForThreads = 8192;
constexpr unsigned kMostThreads = 8;

// The entity the slot holds when it opens for read (as acdbOpenAcDbEntity would open it), else
// null. Nothing is opened: the threads only read.
AcDbEntity* readable(const AcDbObjectId& id) {
  AcDbStub* s = id.stub();
  if (!s || !s->object || s->erased || s->writer || s->readers >= 256) return nullptr;
  return AcDbEntity::cast(s->object);
}

// A box nothing has been added to that adds nothing to another: each of its corners beyond any
// number on its side.
AcDbExtents none() {
  constexpr double inf = std::numeric_limits<double>::infinity();
  return AcDbExtents(AcGePoint3d(inf, inf, inf), AcGePoint3d(-inf, -inf, -inf));
}

// Adds what a piece gathered to the box, as adding its corners one by one would: the first of
// equal numbers (0 and -0) stays, whichever run it came from.
void gather(const AcDbExtents& run, AcDbExtents& box) {
  const AcGePoint3d lo = run.minPoint(), hi = run.maxPoint(), was[2] = {box.minPoint(), box.maxPoint()};
  AcGePoint3d least = was[0], most = was[1];
  for (int c = 0; c < 3; ++c) {
    least[c] = std::min(least[c], lo[c]);
    most[c] = std::max(most[c], hi[c]);
  }
  box = AcDbExtents(least, most);
}

// One piece of the list and what was made of it.
struct Piece {
  size_t from = 0, to = 0;
  // Noted first: the blocks its references draw from, the pages of the table its entries are in,
  // the block whose list its entities are of and their database.
  std::vector<const AcDbStub*> blocks;
  std::vector<size_t> pages;
  const AcDbStub* owner = nullptr;
  const AcDbDatabase* db = nullptr;
  size_t references = 0;  // block references among its entities
  bool any = false, owners = false, databases = false;  // entities of several lists, databases
  unsigned least = 0, most = 0;                          // the entities' `added` numbers
  // Then: the corners gathered, in runs; each run but the last ends before an entity left to the
  // command thread.
  struct Run {
    AcDbExtents box;
    size_t left;
  };
  std::vector<Run> runs;
  CadEntityBoxes::Batch::Ledger ledger;
  bool done = false;
};

void note(const std::vector<AcDbObjectId>& ids, Piece& piece) {
  for (size_t i = piece.from; i < piece.to; ++i) {
    AcDbEntity* e = readable(ids[i]);
    if (!e) continue;
    const AcDbStub* s = ids[i].stub();
    const AcDbStub* owner = e->ownerId().stub();
    if (!piece.any) {
      piece.owner = owner;
      piece.db = s->db;
      piece.least = piece.most = s->added;
      piece.any = true;
    }
    piece.least = std::min(piece.least, s->added);
    piece.most = std::max(piece.most, s->added);
    piece.owners |= owner != piece.owner;
    piece.databases |= s->db != piece.db;
    const size_t page = CadEntityBoxes::Batch::pageOf(s);
    if (piece.pages.empty() || piece.pages.back() != page) piece.pages.push_back(page);
    if (auto* ref = AcDbBlockReference::cast(e)) {
      ++piece.references;
      const AcDbStub* block = ref->blockTableRecord().stub();
      if (block && (piece.blocks.empty() || piece.blocks.back() != block)) piece.blocks.push_back(block);
    }
  }
}

void measure(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& toDisplay, CadDrawnExtents& drawn,
             Piece& piece) {
  drawn.leaveTo(piece.ledger);
  AcDbExtents run = none();
  for (size_t i = piece.from; i < piece.to; ++i) {
    AcDbEntity* e = readable(ids[i]);
    if (!e) continue;
    if (!drawn.measuresByReading(e)) {
      piece.runs.push_back({run, i});
      run = none();
      continue;
    }
    AcDbExtents x;
    if (drawn.measure(e, x, i)) CadBoxCorners::add(x.minPoint(), x.maxPoint(), toDisplay, run);
  }
  piece.runs.push_back({run, ids.size()});
  piece.done = true;
}

// Whether an entity comes twice in different pieces (two threads would keep its box at once).
// Pieces of a block's list hold numbers that do not overlap: then nothing needs looking at.
bool repeats(const std::vector<AcDbObjectId>& ids, const std::vector<Piece>& pieces) {
  std::vector<std::pair<unsigned, unsigned>> spans;
  for (const Piece& p : pieces)
    if (p.any) spans.push_back({p.least, p.most});
  std::sort(spans.begin(), spans.end());
  bool overlap = false;
  for (size_t k = 1; k < spans.size(); ++k) overlap |= spans[k].first <= spans[k - 1].second;
  if (!overlap) return false;
  std::vector<unsigned> all;
  for (const Piece& p : pieces)
    for (size_t i = p.from; i < p.to; ++i)
      if (readable(ids[i])) all.push_back(ids[i].stub()->added);
  std::sort(all.begin(), all.end());
  return std::adjacent_find(all.begin(), all.end()) != all.end();
}

// The drawn box of one entity, opened as the view opens it.
void addOne(const AcDbObjectId& id, const AcGeMatrix3d& toDisplay, CadDrawnExtents& drawn, AcDbExtents& box) {
  if (!id.isValid() || id.isErased()) return;
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk || !e) return;
  AcDbExtents x;
  if (drawn.measure(e, x)) CadBoxCorners::add(x.minPoint(), x.maxPoint(), toDisplay, box);
  e->close();
}
}  // namespace

unsigned CadDrawnExtentsBatch::threadsFor(size_t count) {
  double load = 0;
  if (getloadavg(&load, 1) != 1) load = 0;
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return threadsFor(count, ktn::process::AllowedProcessors(), online > 0 ? (unsigned)online : 0u, load);
}

unsigned CadDrawnExtentsBatch::threadsFor(size_t count, unsigned cores, unsigned online, double load) {
  if (count < kLeastForThreads || cores == 0) return 1;
  // Cores other programs keep busy (as the last minute's load tells) give a thread little: on a
  // busy machine the threads wait for each other longer than they save. The load is the whole
  // machine's: the cores this process may run on (fewer than the machine's, when it is kept to
  // some) carry their share of it.
  if (load > 0) {
    if (online > cores) load = load * cores / online;
    const double idle = double(cores) - load;
    cores = idle < 1 ? 1u : std::min(cores, (unsigned)idle + 1);
  }
  if (cores <= 1) return 1;
  const size_t pieces = (count + kPiece - 1) / kPiece;
  return (unsigned)std::min<size_t>({cores, kMostThreads, pieces});
}

void CadDrawnExtentsBatch::addAll(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& toDisplay,
                                  AcDbExtents& box, unsigned threads, size_t piece) {
  if (threads == 0) threads = threadsFor(ids.size());
  if (piece == 0) piece = kPiece;
  if (threads <= 1 || ids.size() <= piece) {
    CadDrawnExtents drawn;
    for (const auto& id : ids) addOne(id, toDisplay, drawn, box);
    return;
  }
  // What the threads share. A thread started late finds every piece taken and leaves: no one
  // waits for it, and it holds the shared part until it is done with it.
  struct Shared {
    explicit Shared(CadEntityBoxes& boxes) : batch(boxes) {}
    std::vector<Piece> pieces;
    CadEntityBoxes::Batch batch;
    std::atomic<size_t> nextNote{0}, noted{0}, nextMeasure{0}, measured{0};
    // 0 while the command thread prepares, then 1 (prepared) or 2 (not: all on the command thread)
    std::atomic<int> stage{0};
    std::atomic<bool> unnoted{false};
  };
  auto shared = std::make_shared<Shared>(CadEntityBoxes::shared());
  std::vector<Piece>& pieces = shared->pieces;
  pieces.resize((ids.size() + piece - 1) / piece);
  for (size_t k = 0; k < pieces.size(); ++k) {
    Piece& p = pieces[k];
    p.from = k * piece;
    p.to = std::min(ids.size(), (k + 1) * piece);
    // (made here, from the command thread's heap, not each thread's own: growing a thread's
    // heap changes the process's mappings, which stalls every thread)
    p.blocks.reserve(16);
    p.pages.reserve(8);
    p.runs.reserve(4);
  }
  const std::vector<AcDbObjectId>* list = &ids;
  // Each thread, the command thread among them: notes pieces while there are any, then, once
  // prepared, measures pieces while there are any.
  auto work = [list, toDisplay](Shared& sh) {
    const size_t n = sh.pieces.size();
    for (size_t k; (k = sh.nextNote.fetch_add(1)) < n;) {
      try {
        note(*list, sh.pieces[k]);
      } catch (...) {
        sh.unnoted = true;
      }
      if (sh.noted.fetch_add(1) + 1 == n) sh.noted.notify_all();
    }
    sh.stage.wait(0);
    if (sh.stage != 1) return;
    std::unique_ptr<CadEntityBoxes::Batch::Reading> reading;
    std::unique_ptr<CadDrawnExtents> drawn;  // (one per thread: each text's glyphs measured once by each)
    for (size_t k; (k = sh.nextMeasure.fetch_add(1)) < n;) {
      Piece& p = sh.pieces[k];
      try {
        if (!drawn) {
          reading = std::make_unique<CadEntityBoxes::Batch::Reading>(sh.batch);
          drawn = std::make_unique<CadDrawnExtents>(sh.batch);
        }
        measure(*list, toDisplay, *drawn, p);
      } catch (...) {
        // (the piece is measured again by the command thread: the entries kept stay good)
        p.runs.clear();
        p.done = false;
      }
      if (sh.measured.fetch_add(1) + 1 == n) sh.measured.notify_all();
    }
  };
  for (unsigned t = 1; t < threads; ++t) {
    try {
      std::thread([shared, work] { work(*shared); }).detach();
    } catch (...) {
      // A thread not had: the others take its pieces.
    }
  }
  // Once every piece is noted, by the command thread: the blocks worked out.
  auto prepare = [&] {
    if (shared->unnoted) return false;
    std::vector<const AcDbStub*> blocks;
    std::vector<size_t> pages;
    const Piece* first = nullptr;
    bool owners = false;
    for (const Piece& p : pieces) {
      for (const AcDbStub* b : p.blocks)
        if (std::find(blocks.begin(), blocks.end(), b) == blocks.end()) blocks.push_back(b);
      pages.insert(pages.end(), p.pages.begin(), p.pages.end());
      if (!p.any) continue;
      if (!first) first = &p;
      // (one database's entities only: the table tells slots apart by their `added` numbers)
      if (p.databases || p.db != first->db) return false;
      owners |= p.owners || p.owner != first->owner;
    }
    if (!first || repeats(ids, pieces)) return false;
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    // Room for what the threads leave, from the command thread's heap too: a placement for each
    // block reference at most.
    for (Piece& p : pieces) p.ledger.reserve(p.references);
    shared->batch.prepare(blocks, pages, owners ? nullptr : first->owner);
    return true;
  };
  // The command thread notes what no other thread has taken, waits for the pieces taken,
  // prepares, and measures with the others.
  const size_t n = pieces.size();
  for (size_t k; (k = shared->nextNote.fetch_add(1)) < n;) {
    try {
      note(ids, pieces[k]);
    } catch (...) {
      shared->unnoted = true;
    }
    shared->noted.fetch_add(1);
  }
  for (size_t m; (m = shared->noted.load()) < n;) shared->noted.wait(m);
  bool ready = false;
  try {
    ready = prepare();
  } catch (...) {
  }
  shared->stage = ready ? 1 : 2;
  shared->stage.notify_all();
  if (ready) {
    work(*shared);
    for (size_t m; (m = shared->measured.load()) < n;) shared->measured.wait(m);
  }
  CadEntityBoxes::Batch& batch = shared->batch;

  CadDrawnExtents drawn;
  for (Piece& p : pieces) {
    if (!p.done) {
      // Not measured by the threads (or not all): one by one here, the placements left dropped.
      for (size_t i = p.from; i < p.to; ++i) addOne(ids[i], toDisplay, drawn, box);
      continue;
    }
    for (const Piece::Run& run : p.runs) {
      gather(run.box, box);
      batch.settle(p.ledger, run.left);
      if (run.left < ids.size()) addOne(ids[run.left], toDisplay, drawn, box);
    }
  }
}
