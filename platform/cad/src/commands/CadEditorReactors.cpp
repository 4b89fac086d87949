/*
 * Keeps the list of editor reactors and passes each editor event on to every reactor in it, in the
 * order they were added. Each notifier walks a copy of the list, so callbacks may add or remove
 * reactors while an event is being delivered.
 */
#include "cad/CadEditorReactors.h"

#include <algorithm>

#include "cad/AcEd.h"

void CadEditorReactors::add(AcEditorReactor* r) {
  // Null pointers and reactors already in the list are ignored, so a reactor hears each event
  // once.
  if (r && std::find(m_reactors.begin(), m_reactors.end(), r) == m_reactors.end()) m_reactors.push_back(r);
}

void CadEditorReactors::remove(AcEditorReactor* r) { std::erase(m_reactors, r); }

void CadEditorReactors::commandWillStart(const std::wstring& cmd) const {
  // Walks a copy of the list, so a reactor that adds or removes reactors from inside its callback
  // does not disturb this loop; the change counts from the next event.
  for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->commandWillStart(cmd.c_str());
}

void CadEditorReactors::commandEnded(const std::wstring& cmd) const {
  for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->commandEnded(cmd.c_str());
}

void CadEditorReactors::commandCancelled(const std::wstring& cmd) const {
  for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->commandCancelled(cmd.c_str());
}

void CadEditorReactors::commandFailed(const std::wstring& cmd) const {
  for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->commandFailed(cmd.c_str());
}

void CadEditorReactors::unknownCommand(const std::wstring& cmd) const {
  for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->unknownCommand(cmd.c_str(), nullptr);
}

void CadEditorReactors::beginClose(AcDbDatabase* db) const {
  for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->beginClose(db);
}

void CadEditorReactors::saveComplete(AcDbDatabase* db, const std::wstring& fileName) const {
  for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->saveComplete(db, fileName.c_str());
}

void CadEditorReactors::lispWillStart(const std::wstring& firstLine) const {
  for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->lispWillStart(firstLine.c_str());
}

void CadEditorReactors::lispEnded() const {
  for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->lispEnded();
}

void CadEditorReactors::lispCancelled() const {
  for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->lispCancelled();
}
