/*
 * Keeps an undo history as a list of groups. For the first change to each object, header variable
 * or named state within a group, that group holds what it was before, together with the database's
 * next-handle seed at the group's start and end. Commands bracket changes with
 * beginGroup/endGroup, where nesting only counts depth; user groups and marks add explicit steps,
 * and changes outside any group get a loose step of their own. The record* calls feed the current
 * group and any open rollback groups. swap puts a group back and returns its inverse, which undo,
 * redo, backToMark and endRollback build on.
 */
#include "cad/CadUndoLog.h"

#include "cad/AcDbDatabase.h"
#include "cad/AcDbObject.h"

void CadUndoLog::setEnabled(bool on) {
  m_enabled = on;
  // Turning undo off drops all history and any open user or loose step.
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
  // Walks from the newest group backwards and keeps only the first group that is not a mark.
  for (size_t i = m_groups.size(); i-- > 0;)
    if (!m_groups[i].mark) {
      kept.push_back(std::move(m_groups[i]));
      break;
    }
  m_groups = std::move(kept);
  m_redo.clear();
}

void CadUndoLog::beginGroup(const std::wstring& name) {
  // Nested begins only deepen; the outermost begin opens the group.
  if (m_depth++ > 0) return;
  m_redo.clear();
  closeLoose();
  // Commands inside a user group merge into it. While disabled, depth is still counted but nothing
  // is recorded.
  if (m_userGroup || !m_enabled) return;
  if (m_oneOnly) m_groups.clear();
  Group g{name};
  if (m_db) g.seedBefore = m_db->m_nextHandle.value();
  m_groups.push_back(std::move(g));
}

void CadUndoLog::closeGroup(Group& g) {
  if (m_db) g.seedAfter = m_db->m_nextHandle.value();
}

void CadUndoLog::endGroup() {
  if (m_depth > 0) --m_depth;
  if (m_depth > 0 || m_userGroup || m_groups.empty()) return;
  // An empty group is dropped so undo never spends a step on nothing.
  if (m_groups.back().empty())
    m_groups.pop_back();
  else
    closeGroup(m_groups.back());
}

void CadUndoLog::beginUserGroup() {
  if (!m_enabled || m_oneOnly) return;
  // Opening a user group while one is open closes the old one first.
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
  // Inside a command, user group or loose step, changes go to the newest group.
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
  // Changes made while swap puts things back are not recorded, or undo would record itself.
  if (m_swapping) return;
  m_redo.clear();
  for (Group& r : m_rollbacks) keep(r);
  if (Group* g = current()) keep(*g);
}

void CadUndoLog::recordChange(AcDbStub* stub) {
  if (!stub || !stub->object) return;
  toEachGroup([&](Group& g) {
    // Only the first change of a stub in a group is kept; that before-state is the one undo must
    // restore.
    if (g.seen.insert(stub))
      g.changes.push_back(Change{stub, std::unique_ptr<AcDbObject>(stub->object->duplicate()), stub->erased});
  });
}

void CadUndoLog::recordCreated(AcDbStub* stub) {
  if (!stub) return;
  toEachGroup([&](Group& g) {
    if (!g.seen.insert(stub)) return;
    // A step begun by this very object: its handle was taken just before.
    if (g.empty() && stub->handle.value() + 1 == g.seedBefore) g.seedBefore = stub->handle.value();
    // No before-copy and wasErased true: undoing erases the new object.
    g.changes.push_back(Change{stub, nullptr, true});
  });
}

void CadUndoLog::recordHeader(const std::wstring& name, const resbuf* before) {
  toEachGroup([&](Group& g) {
    if (!g.seenHeader.insert(name).second) return;
    HeaderChange c{name, std::nullopt};
    // A null before means the variable did not exist, so undo removes it.
    if (before) c.before = CadRbChain::packedCopy(before);
    g.header.push_back(std::move(c));
  });
}

void CadUndoLog::recordState(const std::wstring& key, StateSnapshot take) {
  if (!take) return;
  toEachGroup([&](Group& g) {
    if (!g.seenStates.insert(key).second) return;
    // take() returns a closure that restores the current state; take itself is kept so swap can
    // snapshot again for redo.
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
  // swap's inverse is dropped, so a rollback cannot be redone.
  swap(g);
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

CadUndoLog::Group CadUndoLog::swap(Group& g) {
  m_swapping = true;
  Group back;
  back.name = g.name;
  back.mark = g.mark;
  // Each stub appears once per group. Its present object is copied into back before the
  // before-copy replaces it.
  for (auto it = g.changes.rbegin(); it != g.changes.rend(); ++it) {
    AcDbStub* s = it->stub;
    if (!s->object) continue;
    back.changes.push_back(Change{s, std::unique_ptr<AcDbObject>(s->object->duplicate()), s->erased});
    back.seen.insert(s);
    // An object still open for reading or writing is parked in m_replacedOpen instead of deleted,
    // since its opener may still hold it.
    bool open = s->writer || s->readers > 0;
    s->writer = false;
    s->readers = 0;
    if (it->before) {
      if (open)
        m_replacedOpen.emplace_back(s->object);
      else
        delete s->object;
      // Created objects have no before-copy and keep their object; only erased is restored.
      s->object = it->before.release();
      s->object->attachStub(s);
    }
    s->erased = it->wasErased;
    s->touch();
    // An object coming back is found by its handle again, even where a newer slot took it.
    if (!s->erased && m_db && m_db->m_byHandle.find(s->handle.value()) != s) m_db->m_byHandle.insert(s);
  }
  g.changes.clear();
  for (auto it = g.header.rbegin(); m_db && it != g.header.rend(); ++it) {
    auto now = m_db->m_header.find(it->name);
    back.header.push_back(HeaderChange{
        it->name, now == m_db->m_header.end() ? std::nullopt : std::optional<CadRbChain>(std::move(now->second))});
    back.seenHeader.insert(it->name);
    if (it->before)
      m_db->m_header[it->name] = std::move(*it->before);
    else
      m_db->m_header.erase(it->name);
  }
  g.header.clear();
  for (auto it = g.states.rbegin(); it != g.states.rend(); ++it) {
    // take() captures the current state for redo before putBack restores the old one.
    back.states.push_back(StateChange{it->key, it->take, it->take()});
    back.seenStates.insert(it->key);
    it->putBack();
  }
  g.states.clear();
  // The handle seed goes back with the objects made in the group, unless objects were made
  // since outside any group: their handles stay taken.
  if (m_db && g.seedAfter != 0 && m_db->m_nextHandle.value() == g.seedAfter)
    m_db->m_nextHandle = AcDbHandle(g.seedBefore);
  // The seeds are swapped so that swapping back restores 105.
  back.seedBefore = g.seedAfter;
  back.seedAfter = g.seedBefore;
  m_swapping = false;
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
  // The mark group is consumed and ends the walk; marks add no name.
  while (takeLast(g)) {
    redo.push_back(swap(g));
    if (g.mark) {
      any = true;
      break;
    }
    if (names) *names += (names->empty() ? L"" : L" ") + g.name;
    any = true;
  }
  // Redo is only replaced when something was undone.
  if (any) m_redo = std::move(redo);
  return any;
}

int CadUndoLog::undo(int n, std::wstring* names) {
  std::vector<Group> redo;
  int done = 0;
  Group g;
  while (done < n && takeLast(g)) {
    redo.push_back(swap(g));
    // Marks passed over do not count towards n.
    if (g.mark) continue;
    if (names) *names += (names->empty() ? L"" : L" ") + g.name;
    ++done;
  }
  if (!redo.empty()) m_redo = std::move(redo);
  return done;
}

int CadUndoLog::redo(std::wstring* names) {
  int done = 0;
  // The last group pushed is the oldest one undone, so redo replays from the oldest forward.
  std::vector<Group> pending = std::move(m_redo);
  m_redo.clear();
  while (!pending.empty()) {
    Group g = std::move(pending.back());
    pending.pop_back();
    Group again = swap(g);
    if (!again.mark) {
      if (names) *names += (names->empty() ? L"" : L" ") + again.name;
      ++done;
    }
    // Each redone group returns to history so it can be undone again.
    m_groups.push_back(std::move(again));
  }
  return done;
}
