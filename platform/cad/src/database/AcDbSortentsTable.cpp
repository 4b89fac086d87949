/*
 * Keeps the draw order of one block as a sparse list of entity ids with sort handles; an entity
 * without an entry sorts by its own handle. DrawOrder reads the block's entities, gives each its
 * key and stable-sorts them. Moving entities reorders the whole list, hands the same keys back out
 * in the new order, and stores only the entries whose key differs from the entity's handle.
 */
#include "cad/AcDbSortentsTable.h"

#include <algorithm>
#include <map>
#include <memory>

#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbBlockTableRecordIterator.h"
#include "cad/AcDbObjectPointer.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbSortentsTable, AcDbObject, L"SORTENTSTABLE")

namespace {

// Pairs an entity with the key it sorts by.
struct Ordered {
  AcDbObjectId id;
  uint64_t key;
};

// The block's live entities with their sort keys, in draw order.
bool DrawOrder(AcDbObjectId blockId, const std::vector<std::pair<AcDbObjectId, AcDbHandle>>& entries,
               std::vector<Ordered>& out) {
  std::vector<AcDbObjectId> ids;
  {
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    // If the block cannot be opened or iterated, the result is false, which callers report as
    // eInvalidInput.
    if (block.openStatus() != Acad::eOk) return false;
    AcDbBlockTableRecordIterator* raw = nullptr;
    if (block->newIterator(raw) != Acad::eOk || !raw) return false;
    std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
    for (; !it->done(); it->step()) {
      AcDbObjectId id;
      if (it->getEntityId(id) == Acad::eOk) ids.push_back(id);
    }
  }
  std::map<AcDbObjectId, uint64_t> given;
  // If an id appears twice in the entries, the later entry's key wins.
  for (const auto& e : entries) given[e.first] = e.second.value();
  out.clear();
  for (const AcDbObjectId& id : ids) {
    auto g = given.find(id);
    out.push_back({id, g != given.end() ? g->second : id.handle().value()});
  }
  // The sort is stable, so entities with equal keys keep their order in the block.
  std::stable_sort(out.begin(), out.end(), [](const Ordered& a, const Ordered& b) { return a.key < b.key; });
  return true;
}

}  // namespace

Acad::ErrorStatus AcDbSortentsTable::getFullDrawOrder(AcDbObjectIdArray& ids, Adesk::UInt8) const {
  std::vector<Ordered> order;
  if (!DrawOrder(m_block, m_entries, order)) return Acad::eInvalidInput;
  // Clears ids first, so it holds exactly the sorted order, first drawn to last.
  ids.setLogicalLength(0);
  for (const Ordered& o : order) ids.append(o.id);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSortentsTable::moveToTop(const AcDbObjectIdArray& ids) { return move(ids, true); }

Acad::ErrorStatus AcDbSortentsTable::moveToBottom(const AcDbObjectIdArray& ids) { return move(ids, false); }

Acad::ErrorStatus AcDbSortentsTable::move(const AcDbObjectIdArray& ids, bool toTop) {
  std::vector<Ordered> order;
  if (!DrawOrder(m_block, m_entries, order)) return Acad::eInvalidInput;
  std::vector<Ordered> moving, staying;
  for (const Ordered& o : order) (ids.contains(o.id) ? moving : staying).push_back(o);
  // When none of the given ids are in the block, the table is left unchanged.
  if (moving.empty()) return Acad::eInvalidInput;
  // The same sort keys, handed out again in the new order.
  std::vector<uint64_t> keys;
  // For example, with A, B and C at handles 1, 2 and 3, moving A to the top gives B, C, A with
  // keys 1, 2, 3, so each of the three gets an entry.
  for (const Ordered& o : order) keys.push_back(o.key);
  // On top means drawn last, so toTop puts the moving entities after the rest; each side keeps its
  // previous relative order.
  std::vector<Ordered> next = toTop ? staying : moving;
  next.insert(next.end(), (toTop ? moving : staying).begin(), (toTop ? moving : staying).end());
  // An entity whose new key equals its own handle gets no entry, which keeps the list as short as
  // possible.
  m_entries.clear();
  for (size_t i = 0; i < next.size(); ++i)
    if (next[i].id.handle().value() != keys[i]) m_entries.emplace_back(next[i].id, AcDbHandle(keys[i]));
  return Acad::eOk;
}
