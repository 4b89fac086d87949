#include "cad/CadHost.h"

#include "cad/AcApDocManager.h"
#include "cad/CadSavedView.h"

CadHost& CadHost::instance() {
  static CadHost* h = new CadHost();
  return *h;
}

// The rooms refer to each other; none uses another while it is made.
CadHost::CadHost()
    : m_commandLine(m_variables, m_commands),
      m_variables(m_commands, m_commandLine),
      m_selectionSets(m_variables),
      m_lisp(m_commandLine, m_supportPath),
      m_commands(m_commandLine, m_selectionSets, m_lisp, m_reactors) {}

void CadHost::resetSession() {
  m_commandLine.reset();
  m_commands.reset();
  m_lisp.reset();
  m_selectionSets.reset();
  m_variables.reset();
  m_inputReader.reset();
  m_progressMeter.reset();
}

Acad::ErrorStatus CadHost::openDrawing(const std::wstring& file, bool recover) {
  AcApDocument* doc = nullptr;
  Acad::ErrorStatus es = acDocManager->openDocument(file, &doc, recover);
  if (es != Acad::eOk) return es;
  acDocManager->setCurDocument(doc);
  // a drawing read opens at the view it kept, or at its extents
  if (!file.empty()) CadSavedView::show(doc->database(), m_variables.view());
  return Acad::eOk;
}
