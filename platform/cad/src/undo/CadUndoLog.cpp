#include "cad/CadUndoLog.h"

#include <algorithm>

#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbDictionary.h"
#include "cad/AcDbObject.h"
#include "cad/AcDbStub.h"
#include "cad/AcDbSymbolTable.h"
#include "cad/AcDbSymbolTableRecord.h"
#include "cad/CadHandleMap.h"
#include "cad/CadRbChain.h"

void CadUndoLog::setEnabled(bool on) {
  m_enabled = on;
  if (!on) {
    m_groups.clear();
    m_redo.clear();
    m_userGroup = m_loose = false;
  }
}

void CadUndoLog::setOneOnly(bool on) {
  m_oneOnly = on;
  if (!on) return;
  // Only the last group stays; marks and a user group have no place when one step is kept.
  closeLoose();
  m_userGroup = false;
  std::vector<Group> kept;
  for (size_t i = m_groups.size(); i-- > 0;)
    if (!m_groups[i].mark) {
      kept.push_back(std::move(m_groups[i]));
      break;
    }
  m_groups = std::move(kept);
  m_redo.clear();
}

void CadUndoLog::beginGroup(const std::wstring& name) {
  if (m_depth++ > 0) return;
  m_redo.clear();
  closeLoose();
  if (m_userGroup || !m_enabled) return;
  if (m_oneOnly) m_groups.clear();
  Group g{name};
  if (m_db) g.seedBefore = m_db->m_nextHandle.value();
  m_groups.push_back(std::move(g));
}

void CadUndoLog::closeGroup(Group& g) {
  if (m_db) g.seedAfter = m_db->m_nextHandle.value();
  // A command's changes (tens of thousands for a take-off) are kept for the rest of the
  // session: their list gives back the room its last growth left beyond them.
  if (g.changes.capacity() - g.changes.size() > kChangesSlack) g.changes.shrink_to_fit();
}

void CadUndoLog::endGroup() {
  if (m_depth > 0) --m_depth;
  if (m_depth > 0 || m_userGroup || m_groups.empty()) return;
  if (m_groups.back().empty())
    m_groups.pop_back();
  else
    closeGroup(m_groups.back());
}

void CadUndoLog::beginUserGroup() {
  if (!m_enabled || m_oneOnly) return;
  if (m_userGroup) endUserGroup();
  m_redo.clear();
  closeLoose();
  Group g{L"GROUP"};
  if (m_db) g.seedBefore = m_db->m_nextHandle.value();
  m_groups.push_back(std::move(g));
  m_userGroup = true;
}

void CadUndoLog::endUserGroup() {
  if (!m_userGroup) return;
  m_userGroup = false;
  if (m_groups.empty()) return;
  if (m_groups.back().empty())
    m_groups.pop_back();
  else
    closeGroup(m_groups.back());
}

void CadUndoLog::closeLoose() {
  if (!m_loose) return;
  m_loose = false;
  if (!m_groups.empty()) closeGroup(m_groups.back());
}

CadUndoLog::Group* CadUndoLog::current() {
  if (!m_enabled || m_swapping) return nullptr;
  if (m_depth > 0 || m_userGroup || m_loose) return m_groups.empty() ? nullptr : &m_groups.back();
  // A change outside any command, with steps to undo before it: a step of its own, so that
  // undoing those never puts back over it.
  if (m_groups.empty()) return nullptr;
  if (m_oneOnly) m_groups.clear();
  Group g{L"GROUP"};
  if (m_db) g.seedBefore = m_db->m_nextHandle.value();
  m_groups.push_back(std::move(g));
  m_loose = true;
  return &m_groups.back();
}

template <class F>
void CadUndoLog::toEachGroup(F keep) {
  if (m_swapping) return;
  m_redo.clear();
  for (Group& r : m_rollbacks) keep(r);
  if (Group* g = current()) keep(*g);
}

void CadUndoLog::recordChange(AcDbStub* stub) {
  if (!stub || !stub->object) return;
  // A block's list (model space's holds every entity of the drawing) is mostly only appended to.
  auto* block = m_copyWholeBlocks ? nullptr : AcDbBlockTableRecord::cast(stub->object);
  // So is a dictionary's list of entries (the group dictionary's).
  auto* dictionary = m_copyWholeDictionaries || !m_db ? nullptr : AcDbDictionary::cast(stub->object);
  toEachGroup([&](Group& g) {
    if (!g.keep(stub)) return;
    if (dictionary) {
      g.leftOutEntries.push_back(LeftOutEntries{g.changes.size(), m_db->m_lastAdded});
      g.changes.push_back(
          Change{stub, std::unique_ptr<AcDbObject>(dictionary->duplicateWithoutEntries()), stub->erased});
      return;
    }
    if (!block) {
      g.changes.push_back(Change{stub, std::unique_ptr<AcDbObject>(stub->object->duplicate()), stub->erased});
      return;
    }
    g.leftOutLists.push_back(LeftOutList{g.changes.size(), block->entityIds().size(), {}});
    g.changes.push_back(
        Change{stub, std::unique_ptr<AcDbObject>(block->duplicateWithoutEntities()), stub->erased});
  });
}

void CadUndoLog::recordListEdit(AcDbStub* block, size_t from) {
  if (!block || !AcDbBlockTableRecord::cast(block->object)) return;
  // The group taking the change keeps the block, even when it was not opened for it.
  recordChange(block);
  if (m_swapping) return;
  for (Group& r : m_rollbacks) fillList(r, block, from);
  if (Group* g = current()) fillList(*g, block, from);
}

void CadUndoLog::recordEntriesEdit(AcDbStub* dictionary) {
  if (m_swapping) return;
  // Every record that left the entries out: going back in a command's own group passes over the
  // changes it made, closed groups are put back with theirs.
  for (Group& r : m_rollbacks) fillEntries(r, dictionary);
  for (Group& g : m_groups) fillEntries(g, dictionary);
}

void CadUndoLog::putEntriesBack(AcDbObject* record, const AcDbDictionary& now, const LeftOutEntries& e) {
  static_cast<AcDbDictionary*>(record)->takeEntriesOf(now, [&](AcDbObjectId id) {
    const AcDbStub* s = id.stub();
    return s && s->added > e.lastAdded;
  });
}

void CadUndoLog::fillEntries(Group& g, AcDbStub* dictionary) {
  LeftOutEntries* e = g.entriesOf(dictionary);
  auto* now = e ? AcDbDictionary::cast(dictionary->object) : nullptr;
  if (!now) return;
  putEntriesBack(g.changes[e->change].before.get(), *now, *e);
  g.leftOutEntries.erase(g.leftOutEntries.begin() + (e - g.leftOutEntries.data()));
}

void CadUndoLog::fillOpenEntries(Group* open, AcDbStub* dictionary) {
  for (Group& r : m_rollbacks) fillEntries(r, dictionary);
  if (open) fillEntries(*open, dictionary);
}

void CadUndoLog::fillList(Group& g, AcDbStub* block, size_t kept) {
  auto* now = AcDbBlockTableRecord::cast(block->object);
  if (!now) return;
  // A record given its whole list keeps it whole from then on.
  std::erase_if(g.leftOutLists, [&](const LeftOutList& l) {
    Change& c = g.changes[l.change];
    if (c.stub != block || l.keep <= kept) return false;
    const std::vector<AcDbObjectId>& ids = now->entityIds();
    std::vector<AcDbObjectId> was(ids.begin(), ids.begin() + (long)std::min(l.keep, ids.size()));
    was.insert(was.end(), l.tail.begin(), l.tail.end());
    static_cast<AcDbBlockTableRecord*>(c.before.get())->setEntityIds(std::move(was));
    return true;
  });
}

void CadUndoLog::fillOpenLists(Group* open, AcDbStub* block, size_t kept) {
  for (Group& r : m_rollbacks) fillList(r, block, kept);
  if (open) fillList(*open, block, kept);
}

CadUndoLog::Group* CadUndoLog::openGroup() {
  // A command that goes back (or forward) inside its own group: its group is the last one.
  return (m_depth > 0 || m_userGroup || m_loose) && !m_groups.empty() ? &m_groups.back() : nullptr;
}

void CadUndoLog::recordCreated(AcDbStub* stub, bool fresh) {
  if (!stub) return;
  toEachGroup([&](Group& g) {
    // (a command may make tens of thousands of objects: a new slot is not looked for)
    if (!fresh && g.seen.contains(stub)) return;
    // Made next after the others the group made: it joins their run and stays out of seen.
    if (g.madeFrom == g.madeEnd) g.madeFrom = g.madeEnd = stub->added;
    if (!m_madeOneByOne && stub->added != 0 && stub->added == g.madeEnd)
      ++g.madeEnd;
    else if (!g.keep(stub))
      return;
    // A step begun by this very object: its handle was taken just before.
    if (g.empty() && stub->handle.value() + 1 == g.seedBefore) g.seedBefore = stub->handle.value();
    g.changes.push_back(Change{stub, nullptr, true});
  });
}

void CadUndoLog::recordHeader(const std::wstring& name, const resbuf* before) {
  toEachGroup([&](Group& g) {
    if (!g.seenHeader.insert(name).second) return;
    HeaderChange c{name, std::nullopt};
    if (before) c.before = CadRbChain::packedCopy(before);
    g.header.push_back(std::move(c));
  });
}

void CadUndoLog::recordState(const std::wstring& key, StateSnapshot take) {
  if (!take) return;
  toEachGroup([&](Group& g) {
    if (!g.seenStates.insert(key).second) return;
    std::function<void()> putBack = take();
    g.states.push_back(StateChange{key, take, std::move(putBack)});
  });
}

void CadUndoLog::beginRollback() {
  Group g{L"ROLLBACK"};
  if (m_db) g.seedBefore = m_db->m_nextHandle.value();
  m_rollbacks.push_back(std::move(g));
}

void CadUndoLog::endRollback(bool putBack) {
  if (m_rollbacks.empty()) return;
  Group g = std::move(m_rollbacks.back());
  m_rollbacks.pop_back();
  if (!putBack) return;
  closeGroup(g);
  swap(g, openGroup());
}

void CadUndoLog::setMark() {
  if (!m_enabled || m_oneOnly) return;
  m_redo.clear();
  closeLoose();
  Group g;
  g.name = L"MARK";
  g.mark = true;
  if (m_db) g.seedBefore = g.seedAfter = m_db->m_nextHandle.value();
  if (m_userGroup || m_depth > 0) {
    // A mark inside an open group goes before it, so the group's changes stay after the mark.
    m_groups.insert(m_groups.end() - (m_groups.empty() ? 0 : 1), std::move(g));
  } else {
    m_groups.push_back(std::move(g));
  }
}

int CadUndoLog::markCount() const {
  int n = 0;
  for (const Group& g : m_groups) n += g.mark ? 1 : 0;
  return n;
}

CadUndoLog::Group CadUndoLog::swap(Group& g, Group* open) {
  m_swapping = true;
  Group back;
  back.name = g.name;
  back.mark = g.mark;
  // The blocks left out, met going back from the end.
  auto list = g.leftOutLists.rbegin();
  for (auto it = g.changes.rbegin(); it != g.changes.rend(); ++it) {
    const size_t at = static_cast<size_t>(g.changes.rend() - it) - 1;
    while (list != g.leftOutLists.rend() && list->change > at) ++list;
    LeftOutList* leftOut = list != g.leftOutLists.rend() && list->change == at ? &*list : nullptr;
    if (!it->stub->object) continue;
    LeftOutEntries* entries = nullptr;
    for (LeftOutEntries& e : g.leftOutEntries)
      if (e.change == at) entries = &e;
    std::optional<LeftOutList> backList;
    Change b = swapObject(*it, leftOut, entries, open, backList);
    back.seen.insert(b.stub);
    if (backList) {
      backList->change = back.changes.size();
      back.leftOutLists.push_back(std::move(*backList));
    }
    back.changes.push_back(std::move(b));
  }
  g.changes.clear();
  g.leftOutLists.clear();
  g.leftOutEntries.clear();
  for (auto it = g.header.rbegin(); m_db && it != g.header.rend(); ++it) {
    auto now = m_db->m_header->find(it->name);
    back.header.push_back(HeaderChange{
        it->name, now == m_db->m_header->end() ? std::nullopt : std::optional<CadRbChain>(std::move(now->second))});
    back.seenHeader.insert(it->name);
    if (it->before)
      (*m_db->m_header)[it->name] = std::move(*it->before);
    else
      m_db->m_header->erase(it->name);
    m_db->headerChanged(it->name);
  }
  g.header.clear();
  for (auto it = g.states.rbegin(); it != g.states.rend(); ++it) {
    back.states.push_back(StateChange{it->key, it->take, it->take()});
    back.seenStates.insert(it->key);
    it->putBack();
  }
  g.states.clear();
  // The handle seed goes back with the objects made in the group, unless objects were made
  // since outside any group: their handles stay taken.
  if (m_db && g.seedAfter != 0 && m_db->m_nextHandle.value() == g.seedAfter)
    m_db->m_nextHandle = AcDbHandle(g.seedBefore);
  back.seedBefore = g.seedAfter;
  back.seedAfter = g.seedBefore;
  m_swapping = false;
  return back;
}

CadUndoLog::Change CadUndoLog::swapObject(Change& c, LeftOutList* list, LeftOutEntries* entries, Group* open,
                                          std::optional<LeftOutList>& backList) {
  AcDbStub* s = c.stub;
  bool held = s->writer || s->readers > 0;
  auto* block = AcDbBlockTableRecord::cast(s->object);
  Change back{s, nullptr, s->erased};
  if (auto* dictionary = AcDbDictionary::cast(s->object)) {
    // Its entries change from here on otherwise than by adding: the open groups keep them; the
    // record that left them out takes those of now but the ones of objects added since.
    fillOpenEntries(open, s);
    if (entries && c.before) putEntriesBack(c.before.get(), *dictionary, *entries);
  }
  if (list && block) {
    // Only appended to since: the list is cut back to its length then (and given what the
    // record had after it); what is cut off is kept for going forward again.
    size_t keep = std::min(list->keep, block->entityIds().size());
    fillOpenLists(open, s, keep);
    std::vector<AcDbObjectId> ids = held ? block->entityIds() : block->takeEntityIds();
    back.before.reset(block->duplicateWithoutEntities());
    backList = LeftOutList{0, keep, std::vector<AcDbObjectId>(ids.begin() + (long)keep, ids.end())};
    ids.resize(keep);
    ids.insert(ids.end(), list->tail.begin(), list->tail.end());
    static_cast<AcDbBlockTableRecord*>(c.before.get())->setEntityIds(std::move(ids));
  } else {
    // A block put back whole changes its list from the start.
    if (block && c.before) fillOpenLists(open, s, 0);
    back.before.reset(s->object->duplicate());
  }
  s->writer = false;
  s->readers = 0;
  if (c.before) {
    // A symbol table's record that comes back under another name: its table finds it by the
    // name it has now.
    const auto* was = AcDbSymbolTableRecord::cast(s->object);
    const auto* comes = AcDbSymbolTableRecord::cast(c.before.get());
    const std::wstring renamedFrom = was && comes && was->name() != comes->name() ? was->name() : std::wstring();
    if (held)
      m_replacedOpen.emplace_back(s->object);
    else
      delete s->object;
    s->object = c.before.release();
    s->object->attachStub(s);
    if (!renamedFrom.empty()) {
      const AcDbStub* owner = s->object->ownerId().stub();
      if (const auto* table = owner ? AcDbSymbolTable::cast(owner->object) : nullptr)
        table->recordRenamed(AcDbObjectId(s), renamedFrom, comes->name());
    }
  }
  s->erased = c.wasErased;
  s->touch();
  // An object coming back is found by its handle again, even where a newer slot took it.
  if (!s->erased && m_db && m_db->m_byHandle->find(s->handle.value()) != s) m_db->m_byHandle->insert(s);
  return back;
}

bool CadUndoLog::takeLast(Group& g) {
  // A user group still open ends here: what it holds is undone as one.
  if (m_userGroup) endUserGroup();
  closeLoose();
  // The group of a command that runs UNDO itself stays open and is not undone.
  size_t end = m_groups.size() - (m_depth > 0 && !m_groups.empty() ? 1 : 0);
  if (end == 0) return false;
  g = std::move(m_groups[end - 1]);
  m_groups.erase(m_groups.begin() + (long)(end - 1));
  return true;
}

bool CadUndoLog::backToMark(std::wstring* names) {
  std::vector<Group> redo;
  bool any = false;
  Group g;
  while (takeLast(g)) {
    redo.push_back(swap(g, openGroup()));
    if (g.mark) {
      any = true;
      break;
    }
    if (names) *names += (names->empty() ? L"" : L" ") + g.name;
    any = true;
  }
  if (any) m_redo = std::move(redo);
  return any;
}

int CadUndoLog::undo(int n, std::wstring* names) {
  std::vector<Group> redo;
  int done = 0;
  Group g;
  while (done < n && takeLast(g)) {
    redo.push_back(swap(g, openGroup()));
    if (g.mark) continue;
    if (names) *names += (names->empty() ? L"" : L" ") + g.name;
    ++done;
  }
  if (!redo.empty()) m_redo = std::move(redo);
  return done;
}

int CadUndoLog::redo(std::wstring* names) {
  int done = 0;
  std::vector<Group> pending = std::move(m_redo);
  m_redo.clear();
  // The groups coming back go after an open one.
  const size_t none = static_cast<size_t>(-1);
  size_t open = openGroup() ? m_groups.size() - 1 : none;
  while (!pending.empty()) {
    Group g = std::move(pending.back());
    pending.pop_back();
    Group again = swap(g, open != none ? &m_groups[open] : nullptr);
    if (!again.mark) {
      if (names) *names += (names->empty() ? L"" : L" ") + again.name;
      ++done;
    }
    m_groups.push_back(std::move(again));
  }
  return done;
}
