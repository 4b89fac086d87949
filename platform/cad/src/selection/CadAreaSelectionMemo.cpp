#include "selection/CadAreaSelectionMemo.h"

#include <algorithm>
#include <cstring>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbSymbolTables.h"
#include "cad/AcDbStub.h"
#include "cad/CadChangeLog.h"

namespace {
bool g_enabled = true;

// Objects no window, polygon or fence selection looks at.
bool seenByNoSelection(const AcDbObject* o) {
  return AcDbDictionary::cast(o) || AcDbXrecord::cast(o) || AcDbGroup::cast(o) || AcDbRegAppTableRecord::cast(o) ||
         AcDbRegAppTable::cast(o);
}

// A layer stored after the memo's entities were decided, or the table it went into: what any of
// those entities shows does not hang on it.
bool layerAddedSince(const AcDbStub* s, unsigned lastAdded) {
  return AcDbLayerTable::cast(s->object) || (AcDbLayerTableRecord::cast(s->object) && s->added > lastAdded);
}
}  // namespace

bool CadAreaSelectionMemo::Key::same(const Key& o) const {
  if (db != o.db || serial != o.serial || space != o.space || test != o.test || boundary.size() != o.boundary.size() ||
      viewLo.x != o.viewLo.x || viewLo.y != o.viewLo.y || viewHi.x != o.viewHi.x || viewHi.y != o.viewHi.y)
    return false;
  for (size_t i = 0; i < boundary.size(); ++i)
    if (boundary[i].x != o.boundary[i].x || boundary[i].y != o.boundary[i].y) return false;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (toDisplay[r][c] != o.toDisplay[r][c]) return false;
  return filter.sameItems(o.filter);
}

CadAreaSelectionMemo& CadAreaSelectionMemo::shared() {
  static CadAreaSelectionMemo memo;
  return memo;
}

void CadAreaSelectionMemo::setEnabled(bool on) {
  g_enabled = on;
  if (!on) shared().forget();
}

bool CadAreaSelectionMemo::enabled() { return g_enabled; }

void CadAreaSelectionMemo::forget() {
  m_has = false;
  m_key = Key();
  std::vector<AcDbObjectId>().swap(m_ids);
  std::vector<unsigned>().swap(m_chosen);
  std::vector<AcDbObjectId>().swap(m_chosenIds);
}

void CadAreaSelectionMemo::keep(Key key, const std::vector<AcDbObjectId>& ids, std::vector<unsigned> chosen,
                                uint64_t position) {
  if (!g_enabled || !key.db) return;
  m_key = std::move(key);
  // Room for the space and its selection to grow by some entities (a command picking point after
  // point adds what it makes) without moving them.
  auto room = [](size_t n) { return n + n / 8 + 64; };
  m_ids.clear();
  m_ids.reserve(room(ids.size()));
  m_ids.assign(ids.begin(), ids.end());
  m_chosen = std::move(chosen);
  m_chosen.reserve(room(m_chosen.size()));
  m_chosenIds.clear();
  m_chosenIds.reserve(room(m_chosen.size()));
  for (unsigned i : m_chosen) m_chosenIds.push_back(ids[i]);
  m_position = position;
  m_lastAdded = m_key.db->lastAdded();
  m_has = true;
  // Changes are kept from here on, and only from here: the memo is the only one that follows.
  m_key.db->changeLog().followFrom(position);
}

bool CadAreaSelectionMemo::refresh(const Key& key, const std::vector<AcDbObjectId>& ids,
                                   const std::function<bool(size_t)>& decide, std::vector<AcDbObjectId>& out) {
  if (!g_enabled || !m_has || !key.same(m_key)) return false;
  const CadChangeLog& log = key.db->changeLog();
  AcDbStub* const* changed = nullptr;
  size_t count = 0;
  const uint64_t now = log.position();
  if (!log.since(m_position, changed, count)) {
    forget();
    return false;
  }
  // The space's entities as they were, in the same order, with any new ones after them.
  const size_t before = m_ids.size();
  if (ids.size() < before || (before && std::memcmp(ids.data(), m_ids.data(), before * sizeof(AcDbObjectId)) != 0)) {
    forget();
    return false;
  }
  // Which of the entities there before changed; anything changed outside the space that a
  // selection could see and the memo goes.
  std::vector<unsigned> again;
  for (size_t k = 0; k < count; ++k) {
    AcDbStub* s = changed[k];
    if (s == key.space) continue;
    const unsigned i = s->listIndex;
    if (i < before && m_ids[i].stub() == s) {
      again.push_back(i);
      continue;
    }
    if (i >= before && i < ids.size() && ids[i].stub() == s) continue;  // new: decided below
    if (!s->object || !(seenByNoSelection(s->object) || layerAddedSince(s, m_lastAdded))) {
      forget();
      return false;
    }
  }
  std::sort(again.begin(), again.end());
  again.erase(std::unique(again.begin(), again.end()), again.end());
  for (unsigned i : again) {
    const bool chosen = decide(i);
    auto at = std::lower_bound(m_chosen.begin(), m_chosen.end(), i);
    const bool was = at != m_chosen.end() && *at == i;
    const auto idAt = m_chosenIds.begin() + (at - m_chosen.begin());
    if (chosen && !was) {
      m_chosen.insert(at, i);
      m_chosenIds.insert(idAt, ids[i]);
    } else if (!chosen && was) {
      m_chosen.erase(at);
      m_chosenIds.erase(idAt);
    }
  }
  for (size_t i = before; i < ids.size(); ++i)
    if (decide(i)) {
      m_chosen.push_back(static_cast<unsigned>(i));
      m_chosenIds.push_back(ids[i]);
    }
  m_ids.insert(m_ids.end(), ids.begin() + before, ids.end());
  m_position = now;
  m_lastAdded = key.db->lastAdded();
  key.db->changeLog().followFrom(now);
  ++m_refreshes;
  // The entities chosen, in the space's order: the same as ids at m_chosen, the ids before
  // being the same as they were.
  out.insert(out.end(), m_chosenIds.begin(), m_chosenIds.end());
  return true;
}
