#pragma once
// Each entity's extents (as getGeomExtents gives them), kept in a flat table by the number the
// entity's slot got when it was added to its drawing, for as long as the entity has not changed:
// a window or crossing selection asks for the box of every entity of the space, and most of them
// are the same from one selection to the next.
//
// An entry is good while the slot's version (renewed whenever the object is opened for change,
// stored or given back by undo) is the one it was kept with. A block reference draws from its
// block and attributes as well: its entry also keeps the newest version among its block's record,
// the block's entities (nested blocks followed) and its attributes, and is good only while that
// is unchanged. Entities whose extents draw on anything else are not kept. Nothing is kept while
// the entity, or anything it draws from, is open for change.
//
// A block reference's box depends on its block, its placement (position, normal, rotation and
// scales) and its attributes alone: opened for change to have its extended data, groups or layer
// changed, a reference without attributes keeps its box for as long as its placement stays the
// same to the bit and its block is unchanged.
//
// A block counts as changed when what it draws changes: its origin, its list of entities, any of
// them erased or given back, or their geometry; a block whose curves are opened for change and
// given another colour (a take-off marks what it counted so) keeps its references' boxes.
//
// Used from the thread that runs commands; a Batch measures many entities' boxes on several
// threads at once while that thread waits for them.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "cad/AcDbEntity.h"
#include "cad/AcDbExtents.h"
#include "cad/AcDbStub.h"
#include "cad/CadApi.h"

class AcDbDatabase;
class AcDbObject;
struct AcDbStub;
class AcDbEntity;
class AcRxClass;

class KTN_CAD_API CadEntityBoxes {
 public:
  // What the boxes asked in one go share: each block's newest version, worked out once. Valid
  // while the drawing does not change.
  class KTN_CAD_API Pass {
   public:
    Pass() = default;
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    friend class CadEntityBoxes;
    std::unordered_map<const AcDbStub*, unsigned long long> m_blocks;  // 0: not to be kept
    // References come in runs of one block: the last block's stamp, asked before the table.
    const AcDbStub* m_lastBlock = nullptr;
    unsigned long long m_lastStamp = 0;
  };

  // The one table of the program.
  static CadEntityBoxes& shared();

  // What is kept of an entity with its box: how selections tell whether to look at it.
  struct Kept {
    AcDbExtents box;
    const AcRxClass* type = nullptr;  // the entity's class
    const AcDbStub* layer = nullptr;  // its layer's slot
    bool has = false;                 // whether it has extents at all
    bool visible = false;             // its own visibility
    bool curve = false;               // whether it is a curve
    // The table's own: a reference without attributes kept with its placement, 1 + the
    // placement's index; 0: none. (In room the fields above leave: a drawing's worth of entries
    // is kept.)
    unsigned placement = 0;
  };
  // What is kept for an entity that draws from nothing else, found without looking at the entity
  // itself: null when nothing is.
  const Kept* known(const AcDbStub* s) const;
  // The same, and for a block reference without attributes also what was kept of it while its
  // block draws what it drew then (as extents would find it), without looking at the reference.
  const Kept* known(Pass& pass, const AcDbStub* s);
  // What is kept of the entity's type, layer and visibility (its box may no longer hold): null
  // when nothing is, or the entity changed since.
  const Kept* knownKind(const AcDbStub* s) const;
  // Asks for what is kept of the slot's entity ahead of its use: a walk over many entities
  // waits on memory for each one's entry otherwise.
  void askAhead(const AcDbStub* s) const {
    const size_t page = s->added / kPageSize;
    if (page < m_pages.size() && m_pages[page]) {
      const char* at = reinterpret_cast<const char*>(&m_pages[page][s->added % kPageSize]);
      __builtin_prefetch(at);
      __builtin_prefetch(at + sizeof(Entry) - 1);
    }
  }
  // The box alone, as known gives it. has: whether the entity has extents at all.
  const AcDbExtents* known(const AcDbStub* s, bool& has) const {
    const Kept* k = known(s);
    if (k) has = k->has;
    return k ? &k->box : nullptr;
  }
  // The entity's extents: false when getGeomExtents fails or gives no valid box.
  bool extents(Pass& pass, const AcDbStub* s, const AcDbEntity* e, AcDbExtents& out);
  // The same for an entity whose extents come from its own data alone (a line, a polyline, an
  // arc, a circle, a text...), as a block's entities are asked for each reference to the block.
  bool ownExtents(const AcDbStub* s, const AcDbEntity* e, AcDbExtents& out);
  // Forgets every box.
  void clear();
  // Whether the object is an entity whose extents come from its own data alone (its kind's keptBox).
  static bool drawsFromItselfOnly(const AcDbObject* o);
  static bool drawsFromItselfOnly(const AcDbEntity* e) { return e->keptBox() != AcDbEntity::KeptBox::kOther; }
  // What a block's entity draws, as numbers (its kind's boxShape, for a kOwnShape kind): what its
  // extents and its transformed copies' extents come from. False for any other.
  static bool shapeOf(const AcDbObject* o, std::vector<double>& out);

 private:
  struct Entry {
    unsigned long long version = 0;    // of the slot when kept; 0: nothing kept
    unsigned long long drawsFrom = 0;  // a block reference's: the newest version it draws from
    Kept kept;                         // with a reference's placement
  };
  // What a block reference's box depends on besides its block and attributes, as its bits.
  struct Placement {
    const AcDbStub* block;
    double values[10];
    bool operator==(const Placement& o) const;
  };

 public:
  // Many entities of one block's list measured on several threads at once, each by one thread
  // alone, with the same boxes, kept alike, as extents gives them one by one. The command thread
  // prepares what the entities draw from, the threads measure (extents, each within a Reading),
  // then the command thread settles what they left, thread by thread in the entities' order.
  // Meanwhile nothing changes the drawing and nothing else uses the table.
  class KTN_CAD_API Batch {
   public:
    // What one thread leaves to settle: the placements of the references it kept.
    class Ledger {
     public:
      // Room for the placements of this many references.
      void reserve(size_t references) { m_left.reserve(references); }

     private:
      friend class Batch;
      friend class CadEntityBoxes;
      struct Left {
        size_t at;  // the entity's place in the batch
        Entry* entry;
        Placement placement;
      };
      std::vector<Left> m_left;
      size_t m_settled = 0;
    };
    // While one lives, its thread reads the boxes kept for a block's entities and keeps none.
    class Reading {
     public:
      explicit Reading(const Batch& batch);
      ~Reading();
      Reading(const Reading&) = delete;
      Reading& operator=(const Reading&) = delete;
    };

    explicit Batch(CadEntityBoxes& boxes) : m_boxes(boxes) {}
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // The page of the table an entity's entry is in.
    static size_t pageOf(const AcDbStub* s);
    // Command thread, first: the blocks the batch's references draw from, the pages of the
    // batch's entries, and the block whose list the entities are of (null: entities of several).
    void prepare(const std::vector<const AcDbStub*>& blocks, const std::vector<size_t>& pages, const AcDbStub* owner);
    // Any thread: the entity's extents, as CadEntityBoxes::extents gives and keeps them; the
    // entity at place `at` of the batch.
    bool extents(size_t at, const AcDbStub* s, const AcDbEntity* e, AcDbExtents& out, Ledger& ledger);
    // Command thread, last, in the entities' order: what was left of the entities before place
    // `before`.
    void settle(Ledger& ledger, size_t before);

   private:
    friend class CadEntityBoxes;
    // The box kept for a block's entity while it holds, else measured; nothing kept.
    bool readOwn(const AcDbStub* s, const AcDbEntity* e, AcDbExtents& out) const;
    void warm(const AcDbStub* block, int depth, std::vector<const AcDbStub*>& seen);

    CadEntityBoxes& m_boxes;
    Pass m_pass;
    const AcDbStub* m_owner = nullptr;
  };

 private:
  static Placement placementOf(const AcDbEntity* e);
  // Whether the entry kept for a reference whose slot has a newer version holds its box still.
  bool samePlacement(const Entry& en, const AcDbEntity* e) const;
  void keepPlacement(Entry& en, const AcDbEntity* e);

  // The newest version among what a block reference draws from; 0 when it is not to be kept.
  unsigned long long referenceStamp(Pass& pass, const AcDbEntity* e);
  unsigned long long blockStamp(Pass& pass, const AcDbStub* block, int depth);
  // The same from a pass that has every block the reference draws from worked out already.
  unsigned long long preparedStamp(const Pass& pass, const AcDbEntity* e) const;
  // The slot's version when what it draws last changed (a block's record: its origin and list of
  // entities; a line, arc, circle or polyline: its geometry); any other's own version.
  unsigned long long shapeVersion(const AcDbStub* s, bool record);
  // The box kept for the slot while it holds, else measured and kept (unless open for change).
  // In a batch (ledger given): only the entry already made is written, the placement left.
  bool keptOrMeasured(const AcDbStub* s, const AcDbEntity* e, bool reference, unsigned long long drawsFrom,
                      AcDbExtents& out, Batch::Ledger* ledger = nullptr, size_t at = 0);

  const Entry* find(unsigned added) const;
  // known(pass, s) for an entry kept with the newest version a block reference draws from.
  const Kept* knownReference(Pass& pass, const AcDbStub* s, const Entry& en);
  Entry* find(unsigned added) { return const_cast<Entry*>(static_cast<const CadEntityBoxes*>(this)->find(added)); }
  Entry& entryFor(unsigned added);

  // By the slot's `added` number, in pages made when first written to: a drawing that grows
  // neither moves the entries kept nor makes room for more than it holds.
  static constexpr size_t kPageSize = 4096;
  std::vector<std::unique_ptr<Entry[]>> m_pages;
  // The placements of the references kept, by the entries' `placement` numbers.
  std::vector<Placement> m_placements;
  // What the blocks and their curves drew when last seen, by their slots.
  struct Shape {
    const AcDbDatabase* db = nullptr;  // the slot's, with its `added` number: the same slot still
    unsigned added = 0;
    unsigned long long seen = 0;     // the slot's version when last compared
    unsigned long long changed = 0;  // the version it had when its shape last changed
    std::vector<double> bits;
  };
  std::unordered_map<const AcDbStub*, Shape> m_shapes;
};

// Asked for every entity of a space by each selection: defined here, so that a selection's walk
// makes no call for them.
inline const CadEntityBoxes::Entry* CadEntityBoxes::find(unsigned added) const {
  const size_t page = added / kPageSize;
  return page < m_pages.size() && m_pages[page] ? &m_pages[page][added % kPageSize] : nullptr;
}

inline const CadEntityBoxes::Kept* CadEntityBoxes::known(const AcDbStub* s) const {
  const Entry* kept = s ? find(s->added) : nullptr;
  if (!kept) return nullptr;
  const Entry& en = *kept;
  if (en.version == 0 || en.version != s->version || en.drawsFrom != 0) return nullptr;
  return &en.kept;
}

inline const CadEntityBoxes::Kept* CadEntityBoxes::known(Pass& pass, const AcDbStub* s) {
  const Entry* kept = s ? find(s->added) : nullptr;
  if (!kept || kept->version == 0 || kept->version != s->version) return nullptr;
  return kept->drawsFrom == 0 ? &kept->kept : knownReference(pass, s, *kept);
}

inline const CadEntityBoxes::Kept* CadEntityBoxes::knownKind(const AcDbStub* s) const {
  const Entry* kept = s ? find(s->added) : nullptr;
  if (!kept || kept->version == 0 || kept->version != s->version || s->writer) return nullptr;
  return &kept->kept;
}
