/*
 * Watches the host's editor for the end of the command "COMMANDLINE" and then runs the shared
 * CAutoloadSequence. Attaching and detaching follow the same m_attached-guarded pattern as the
 * document-manager reactor.
 */
#include "LoadEditorReactor.h"

#include <win/String.h>

#include "AutoloadSequence.h"

CLoadEditorReactor::CLoadEditorReactor(bool autoAttach) {
  if (autoAttach) Attach();
}

CLoadEditorReactor::~CLoadEditorReactor() { Detach(); }

void CLoadEditorReactor::Attach() {
  Detach();
  if (AcEditor* editor = Subject()) {
    editor->addReactor(this);
    m_attached = true;
  }
}

void CLoadEditorReactor::Detach() {
  if (!m_attached) return;
  if (AcEditor* editor = Subject()) editor->removeReactor(this);
  m_attached = false;
}

AcEditor* CLoadEditorReactor::Subject() const { return acedEditor; }

void CLoadEditorReactor::commandEnded(const ACHAR* cmdStr) {
  CAutoloadSequence& sequence = CAutoloadSequence::Instance();
  // The name is matched without case, so "commandline" counts. A null name, any other command, or
  // a flag already set returns without touching the sequence.
  if (sequence.RanAtStart() || !cmdStr || CString(cmdStr).CompareNoCase(L"COMMANDLINE") != 0) return;
  // Once per load of the module, whatever the result: KTN_Autoload runs it again on demand.
  sequence.DoAutoload();
  sequence.SetRanAtStart();
}
