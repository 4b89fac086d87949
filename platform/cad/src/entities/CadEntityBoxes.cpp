#include "entities/CadEntityBoxes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbStub.h"

namespace {
// Blocks nested deeper than this (a block that holds itself, through others) are not kept.
constexpr int kMaxDepth = 32;

// The batch this thread measures for, within a Reading.
thread_local const CadEntityBoxes::Batch* t_reading = nullptr;

// A reference's stamp from its block's stamp and its attributes: 0 (not to be kept) while one of
// them is open for change or draws from more than itself.
unsigned long long withAttributes(const AcDbBlockReference* ref, unsigned long long stamp) {
  if (stamp == 0) return 0;
  for (const AcDbObjectId& id : ref->attributeIds()) {
    const AcDbStub* s = id.stub();
    if (!s) continue;
    if (s->writer || (s->object && !s->erased && !CadEntityBoxes::drawsFromItselfOnly(s->object))) return 0;
    stamp = std::max(stamp, s->version);
  }
  return stamp;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}
}  // namespace

bool CadEntityBoxes::drawsFromItselfOnly(const AcDbObject* o) {
  // (an entity's own answer; other objects, block records among them, draw from more)
  const AcDbEntity* e = AcDbEntity::cast(o);
  return e && drawsFromItselfOnly(e);
}

bool CadEntityBoxes::shapeOf(const AcDbObject* o, std::vector<double>& out) {
  const AcDbEntity* e = AcDbEntity::cast(o);
  return e && e->keptBox() == AcDbEntity::KeptBox::kOwnShape && e->boxShape(out);
}

unsigned long long CadEntityBoxes::shapeVersion(const AcDbStub* s, bool record) {
  if (s->erased || !s->object || s->writer) return s->version;
  auto found = m_shapes.find(s);
  if (found != m_shapes.end() && found->second.seen == s->version && found->second.db == s->db &&
      found->second.added == s->added)
    return found->second.changed;
  std::vector<double> now;
  if (record) {
    auto* btr = AcDbBlockTableRecord::cast(s->object);
    if (!btr) return s->version;
    const AcGePoint3d origin = btr->origin();
    now.insert(now.end(), {origin.x, origin.y, origin.z, double(btr->entityIds().size())});
    // (the entities by their slots, in their order)
    for (const AcDbObjectId& id : btr->entityIds()) now.push_back(std::bit_cast<double>(uintptr_t(id.stub())));
  } else if (!shapeOf(s->object, now)) {
    return s->version;
  }
  Shape& shape = m_shapes[s];
  if (shape.seen != 0 && shape.db == s->db && shape.added == s->added && sameBits(shape.bits, now)) {
    shape.seen = s->version;
    return shape.changed;
  }
  shape = Shape{s->db, s->added, s->version, s->version, std::move(now)};
  return s->version;
}

CadEntityBoxes& CadEntityBoxes::shared() {
  static CadEntityBoxes boxes;
  return boxes;
}

void CadEntityBoxes::clear() {
  std::vector<std::unique_ptr<Entry[]>>().swap(m_pages);
  m_shapes.clear();
  std::vector<Placement>().swap(m_placements);
}

bool CadEntityBoxes::Placement::operator==(const Placement& o) const {
  if (block != o.block) return false;
  // As bits: 0 and -0 place a block's corners on different bits, and a NaN is the same NaN.
  for (int i = 0; i < 10; ++i)
    if (std::bit_cast<uint64_t>(values[i]) != std::bit_cast<uint64_t>(o.values[i])) return false;
  return true;
}

CadEntityBoxes::Placement CadEntityBoxes::placementOf(const AcDbEntity* e) {
  auto* ref = static_cast<const AcDbBlockReference*>(e);
  const AcGePoint3d p = ref->position();
  const AcGeVector3d n = ref->normal(), s = ref->scaleFactors();
  return Placement{ref->blockTableRecord().stub(), {p.x, p.y, p.z, n.x, n.y, n.z, ref->rotation(), s.x, s.y, s.z}};
}

bool CadEntityBoxes::samePlacement(const Entry& en, const AcDbEntity* e) const {
  // (the reference's own class only: a kind derived from it may draw from more)
  if (en.kept.placement == 0 || e->isA() != AcDbBlockReference::desc()) return false;
  if (!static_cast<const AcDbBlockReference*>(e)->attributeIds().empty()) return false;
  return m_placements[en.kept.placement - 1] == placementOf(e);
}

void CadEntityBoxes::keepPlacement(Entry& en, const AcDbEntity* e) {
  if (e->isA() != AcDbBlockReference::desc() || !static_cast<const AcDbBlockReference*>(e)->attributeIds().empty()) {
    en.kept.placement = 0;
    return;
  }
  if (en.kept.placement == 0) {
    m_placements.push_back(placementOf(e));
    en.kept.placement = static_cast<unsigned>(m_placements.size());
  } else {
    m_placements[en.kept.placement - 1] = placementOf(e);
  }
}

// A drawing's worth of entries is kept: the placement's number stands in room the kept flags leave.
static_assert(sizeof(CadEntityBoxes::Kept) == 72);

CadEntityBoxes::Entry& CadEntityBoxes::entryFor(unsigned added) {
  const size_t page = added / kPageSize;
  if (page >= m_pages.size()) m_pages.resize(page + 1);
  if (!m_pages[page]) m_pages[page].reset(new Entry[kPageSize]);
  return m_pages[page][added % kPageSize];
}

const CadEntityBoxes::Kept* CadEntityBoxes::knownReference(Pass& pass, const AcDbStub* s, const Entry& en) {
  // A reference kept with a placement: one of the plain kind with no attributes, and as its slot
  // is unchanged it still is, on the same block. Its box holds while the block's stamp does.
  if (en.kept.placement == 0 || s->writer) return nullptr;
  const AcDbStub* block = m_placements[en.kept.placement - 1].block;
  const unsigned long long stamp = blockStamp(pass, block, 0);
  pass.m_lastBlock = block;
  pass.m_lastStamp = stamp;
  return stamp != 0 && stamp == en.drawsFrom ? &en.kept : nullptr;
}

unsigned long long CadEntityBoxes::blockStamp(Pass& pass, const AcDbStub* block, int depth) {
  if (!block) return 0;
  if (block == pass.m_lastBlock) return pass.m_lastStamp;
  auto found = pass.m_blocks.find(block);
  if (found != pass.m_blocks.end()) return found->second;
  if (depth > kMaxDepth) return 0;
  // Met again while it is being worked out: a block that holds itself is not kept.
  pass.m_blocks[block] = 0;
  unsigned long long stamp = 0;
  auto* btr = block->object ? AcDbBlockTableRecord::cast(block->object) : nullptr;
  if (btr && !block->writer) {
    stamp = shapeVersion(block, true);
    for (const AcDbObjectId& id : btr->entityIds()) {
      const AcDbStub* s = id.stub();
      if (!s) continue;
      if (s->writer) {
        stamp = 0;
        break;
      }
      stamp = std::max(stamp, shapeVersion(s, false));
      if (s->erased || !s->object) continue;
      if (auto* ref = AcDbBlockReference::cast(s->object)) {
        const unsigned long long inner = referenceStamp(pass, ref);
        if (inner == 0) {
          stamp = 0;
          break;
        }
        stamp = std::max(stamp, inner);
      } else if (!drawsFromItselfOnly(s->object) && !AcDbAttributeDefinition::cast(s->object)) {
        stamp = 0;
        break;
      }
    }
  }
  pass.m_blocks[block] = stamp;
  return stamp;
}

unsigned long long CadEntityBoxes::referenceStamp(Pass& pass, const AcDbEntity* e) {
  auto* ref = AcDbBlockReference::cast(e);
  if (!ref) return 0;
  const AcDbStub* block = ref->blockTableRecord().stub();
  unsigned long long stamp = blockStamp(pass, block, 0);
  // (a block's stamp is final once worked out from the top: nested ones may still be open)
  pass.m_lastBlock = block;
  pass.m_lastStamp = stamp;
  return withAttributes(ref, stamp);
}

bool CadEntityBoxes::ownExtents(const AcDbStub* s, const AcDbEntity* e, AcDbExtents& out) {
  if (!drawsFromItselfOnly(e)) return e->getGeomExtents(out) == Acad::eOk && out.isValid();
  // (asked for each entity of a block for each reference to it: straight to what is kept)
  if (!s || s->added == 0 || s->object != e) return e->getGeomExtents(out) == Acad::eOk && out.isValid();
  if (t_reading) return t_reading->readOwn(s, e, out);
  return keptOrMeasured(s, e, false, 0, out);
}

bool CadEntityBoxes::extents(Pass& pass, const AcDbStub* s, const AcDbEntity* e, AcDbExtents& out) {
  auto measure = [&] { return e->getGeomExtents(out) == Acad::eOk && out.isValid(); };
  if (!s || s->added == 0 || s->object != e) return measure();
  const bool reference = AcDbBlockReference::cast(e) != nullptr;
  if (!reference && !drawsFromItselfOnly(e)) return measure();
  const unsigned long long drawsFrom = reference ? referenceStamp(pass, e) : 0;
  if (reference && drawsFrom == 0) return measure();
  return keptOrMeasured(s, e, reference, drawsFrom, out);
}

bool CadEntityBoxes::keptOrMeasured(const AcDbStub* s, const AcDbEntity* e, bool reference,
                                    unsigned long long drawsFrom, AcDbExtents& out, Batch::Ledger* ledger,
                                    size_t at) {
  auto keepAbout = [&](Entry& en) {
    en.version = s->version;
    en.kept.type = e->isA();
    en.kept.layer = e->layerId().stub();
    en.kept.visible = e->visibility() == AcDb::kVisible;
    en.kept.curve = AcDbCurve::cast(e) != nullptr;
  };
  if (Entry* kept = find(s->added)) {
    Entry& en = *kept;
    if (en.version != 0 && en.drawsFrom == drawsFrom) {
      if (en.version == s->version) {
        out = en.kept.box;
        return en.kept.has;
      }
      // A reference changed otherwise than in where and how it stands: the same box.
      if (reference && samePlacement(en, e)) {
        out = en.kept.box;
        if (!s->writer) keepAbout(en);
        return en.kept.has;
      }
    }
  }
  const bool has = e->getGeomExtents(out) == Acad::eOk && out.isValid();
  if (s->writer) return has;
  Entry* made = ledger ? find(s->added) : &entryFor(s->added);
  if (!made) return has;
  Entry& en = *made;
  keepAbout(en);
  en.drawsFrom = drawsFrom;
  en.kept.box = out;
  en.kept.has = has;
  if (!reference) {
    en.kept.placement = 0;
  } else if (!ledger) {
    keepPlacement(en, e);
  } else if (e->isA() != AcDbBlockReference::desc() ||
             !static_cast<const AcDbBlockReference*>(e)->attributeIds().empty()) {
    en.kept.placement = 0;
  } else {
    // (placements are numbered as kept: the command thread numbers them in the entities' order)
    ledger->m_left.push_back({at, &en, placementOf(e)});
  }
  return has;
}

unsigned long long CadEntityBoxes::preparedStamp(const Pass& pass, const AcDbEntity* e) const {
  auto* ref = AcDbBlockReference::cast(e);
  if (!ref) return 0;
  auto found = pass.m_blocks.find(ref->blockTableRecord().stub());
  unsigned long long stamp = found == pass.m_blocks.end() ? 0 : found->second;
  return withAttributes(ref, stamp);
}

size_t CadEntityBoxes::Batch::pageOf(const AcDbStub* s) { return s->added / kPageSize; }

CadEntityBoxes::Batch::Reading::Reading(const Batch& batch) { t_reading = &batch; }
CadEntityBoxes::Batch::Reading::~Reading() { t_reading = nullptr; }

void CadEntityBoxes::Batch::prepare(const std::vector<const AcDbStub*>& blocks, const std::vector<size_t>& pages,
                                    const AcDbStub* owner) {
  m_owner = owner;
  for (size_t page : pages) {
    if (page >= m_boxes.m_pages.size()) m_boxes.m_pages.resize(page + 1);
    if (!m_boxes.m_pages[page]) m_boxes.m_pages[page].reset(new Entry[kPageSize]);
  }
  std::vector<const AcDbStub*> seen;
  for (const AcDbStub* block : blocks) {
    m_boxes.blockStamp(m_pass, block, 0);
    warm(block, 0, seen);
  }
}

// A block's curves kept, as the first reference to it placed along the axes would keep them, and
// those of the blocks it holds.
void CadEntityBoxes::Batch::warm(const AcDbStub* block, int depth, std::vector<const AcDbStub*>& seen) {
  if (!block || depth > kMaxDepth || std::find(seen.begin(), seen.end(), block) != seen.end()) return;
  seen.push_back(block);
  auto* btr = block->object ? AcDbBlockTableRecord::cast(block->object) : nullptr;
  if (!btr) return;
  for (const AcDbObjectId& id : btr->entityIds()) {
    const AcDbStub* s = id.stub();
    if (!s || !s->object || s->erased) continue;
    auto* ent = AcDbEntity::cast(s->object);
    if (!ent) continue;
    if (auto* ref = AcDbBlockReference::cast(ent)) {
      warm(ref->blockTableRecord().stub(), depth + 1, seen);
    } else if (ent->keptBox() == AcDbEntity::KeptBox::kOwnShape) {
      AcDbExtents box;
      m_boxes.ownExtents(s, ent, box);
    }
  }
}

bool CadEntityBoxes::Batch::readOwn(const AcDbStub* s, const AcDbEntity* e, AcDbExtents& out) const {
  // (an entity of the batch's own list may be being kept by another thread)
  if (m_owner && !s->writer && e->ownerId().stub() != m_owner) {
    const Entry* en = m_boxes.find(s->added);
    if (en && en->version != 0 && en->drawsFrom == 0 && en->version == s->version) {
      out = en->kept.box;
      return en->kept.has;
    }
  }
  return e->getGeomExtents(out) == Acad::eOk && out.isValid();
}

bool CadEntityBoxes::Batch::extents(size_t at, const AcDbStub* s, const AcDbEntity* e, AcDbExtents& out,
                                    Ledger& ledger) {
  auto measure = [&] { return e->getGeomExtents(out) == Acad::eOk && out.isValid(); };
  if (!s || s->added == 0 || s->object != e) return measure();
  const bool reference = AcDbBlockReference::cast(e) != nullptr;
  if (!reference && !drawsFromItselfOnly(e)) return measure();
  const unsigned long long drawsFrom = reference ? m_boxes.preparedStamp(m_pass, e) : 0;
  if (reference && drawsFrom == 0) return measure();
  return m_boxes.keptOrMeasured(s, e, reference, drawsFrom, out, &ledger, at);
}

void CadEntityBoxes::Batch::settle(Ledger& ledger, size_t before) {
  for (; ledger.m_settled < ledger.m_left.size() && ledger.m_left[ledger.m_settled].at < before; ++ledger.m_settled) {
    const Ledger::Left& left = ledger.m_left[ledger.m_settled];
    Entry& en = *left.entry;
    if (en.kept.placement == 0) {
      m_boxes.m_placements.push_back(left.placement);
      en.kept.placement = static_cast<unsigned>(m_boxes.m_placements.size());
    } else {
      m_boxes.m_placements[en.kept.placement - 1] = left.placement;
    }
  }
}
