#pragma once
// The editor's reactors and the notifications the host sends them: a command starting and
// ending (or failing, or cancelled), a command name the host does not know, a LISP expression
// starting and ending (or ended by an error), a drawing about to close and a drawing saved. A
// reactor may add or remove reactors while notified; the notification goes to the reactors
// registered when it was sent.
#include "cad/CadApi.h"
#include <string>
#include <vector>

class AcDbDatabase;
class AcEditorReactor;

class KTN_CAD_API CadEditorReactors {
 public:
  // A reactor is notified once however often it is added; null is ignored.
  void add(AcEditorReactor* r);
  void remove(AcEditorReactor* r);
  size_t count() const { return m_reactors.size(); }

  void commandWillStart(const std::wstring& cmd) const;
  void commandEnded(const std::wstring& cmd) const;
  void commandCancelled(const std::wstring& cmd) const;
  void commandFailed(const std::wstring& cmd) const;
  void unknownCommand(const std::wstring& cmd) const;
  void beginClose(AcDbDatabase* db) const;
  void saveComplete(AcDbDatabase* db, const std::wstring& fileName) const;
  void lispWillStart(const std::wstring& firstLine) const;
  void lispEnded() const;
  void lispCancelled() const;

 private:
  std::vector<AcEditorReactor*> m_reactors;
};
