#include "cad/CadUndoLog.h"

#include "cad/AcDbObject.h"

void CadUndoLog::setEnabled(bool on) {
  m_enabled = on;
  if (!on) m_groups.clear();
}

void CadUndoLog::beginGroup(const std::wstring& name) {
  if (m_depth++ > 0 || m_userGroup) return;
  if (!m_enabled) return;
  if (m_oneOnly) m_groups.clear();
  m_groups.push_back(Group{name});
}

void CadUndoLog::endGroup() {
  if (m_depth > 0) --m_depth;
  if (m_depth == 0 && !m_userGroup && !m_groups.empty() && m_groups.back().empty()) m_groups.pop_back();
}

void CadUndoLog::beginUserGroup() {
  if (!m_enabled) return;
  if (m_userGroup) endUserGroup();
  m_groups.push_back(Group{L"GROUP"});
  m_userGroup = true;
}

void CadUndoLog::endUserGroup() {
  if (!m_userGroup) return;
  m_userGroup = false;
  if (!m_groups.empty() && m_groups.back().empty()) m_groups.pop_back();
}

CadUndoLog::Group* CadUndoLog::current() {
  if (!m_enabled || m_groups.empty() || (m_depth == 0 && !m_userGroup)) return nullptr;
  return &m_groups.back();
}

void CadUndoLog::recordChange(AcDbStub* stub) {
  Group* g = current();
  if (!g || !stub || !stub->object || !g->seen.insert(stub).second) return;
  g->changes.push_back(Change{stub, std::unique_ptr<AcDbObject>(stub->object->duplicate()), stub->erased});
}

void CadUndoLog::recordCreated(AcDbStub* stub) {
  Group* g = current();
  if (!g || !stub || !g->seen.insert(stub).second) return;
  g->changes.push_back(Change{stub, nullptr, true});
}

void CadUndoLog::recordHeader(const std::wstring& name, const resbuf* before) {
  Group* g = current();
  if (!g || !g->seenHeader.insert(name).second) return;
  HeaderChange c{name, std::nullopt};
  if (before) c.before = CadRbChain::packedCopy(before);
  g->header.push_back(std::move(c));
}

void CadUndoLog::setMark() {
  if (!m_enabled) return;
  Group g;
  g.name = L"MARK";
  g.mark = true;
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

void CadUndoLog::undoGroup(Group& g) {
  for (auto it = g.changes.rbegin(); it != g.changes.rend(); ++it) {
    AcDbStub* s = it->stub;
    bool open = s->writer || s->readers > 0;
    s->writer = false;
    s->readers = 0;
    if (it->before) {
      if (open)
        m_replacedOpen.emplace_back(s->object);
      else
        delete s->object;
      s->object = it->before.release();
      s->object->attachStub(s);
    }
    s->erased = it->wasErased;
  }
  g.changes.clear();
  for (auto it = g.header.rbegin(); m_header && it != g.header.rend(); ++it) {
    if (it->before)
      (*m_header)[it->name] = std::move(*it->before);
    else
      m_header->erase(it->name);
  }
  g.header.clear();
}

bool CadUndoLog::backToMark(std::wstring* names) {
  if (m_groups.empty()) return false;
  // Groups still open (the UNDO command's own) are not undone.
  bool any = false;
  while (!m_groups.empty()) {
    Group g = std::move(m_groups.back());
    m_groups.pop_back();
    if (g.mark) return true;
    if (names) *names += (names->empty() ? L"" : L" ") + g.name;
    undoGroup(g);
    any = true;
  }
  return any;
}

int CadUndoLog::undo(int n, std::wstring* names) {
  int done = 0;
  while (done < n && !m_groups.empty()) {
    Group g = std::move(m_groups.back());
    m_groups.pop_back();
    if (g.mark) continue;
    if (names) *names += (names->empty() ? L"" : L" ") + g.name;
    undoGroup(g);
    ++done;
  }
  return done;
}
