#pragma once
// The host's editor, one per process: it owns the command line, the command loop, the system
// variables, the selection sets, the LISP loader, the support path and the editor's reactors,
// and opens the drawing the session works on. The cadhost program and the tests drive the host
// through it, e.g. CadHost::instance().commandLine().queueScript(...).
#include "cad/CadApi.h"
#include <string>
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"
#include "CadCommandLine.h"
#include "CadCommandLoop.h"
#include "CadEditorReactors.h"
#include "CadInputReader.h"
#include "CadLispLoader.h"
#include "CadProgressMeter.h"
#include "CadSelectionSets.h"
#include "CadSupportPath.h"
#include "CadSystemVariables.h"

class KTN_CAD_API CadHost {
 public:
  static CadHost& instance();
  CadHost(const CadHost&) = delete;
  CadHost& operator=(const CadHost&) = delete;

  CadCommandLine& commandLine() { return m_commandLine; }
  CadCommandLoop& commands() { return m_commands; }
  CadSystemVariables& variables() { return m_variables; }
  CadSelectionSets& selectionSets() { return m_selectionSets; }
  CadLispLoader& lisp() { return m_lisp; }
  CadSupportPath& supportPath() { return m_supportPath; }
  CadEditorReactors& reactors() { return m_reactors; }
  AcEditor* editor() { return &m_editor; }
  // acedGrRead's events and acedUsrBrk; the status bar's progress meter.
  CadInputReader& inputReader() { return m_inputReader; }
  CadProgressMeter& progressMeter() { return m_progressMeter; }

  // Puts the host back to its start (tests): input (the input reader's too), output, variables,
  // sets, LISP and the progress meter; the documents, the support path and the reactors are kept.
  void resetSession();
  // Opens a drawing (or a new one when the name is empty) as the current document.
  // Recovering, a damaged drawing opens as far as it can be read (what was left out is listed).
  Acad::ErrorStatus openDrawing(const std::wstring& file, bool recover = false);

 private:
  CadHost();

  CadSupportPath m_supportPath;
  CadEditorReactors m_reactors;
  CadCommandLine m_commandLine;
  CadSystemVariables m_variables;
  CadSelectionSets m_selectionSets;
  CadLispLoader m_lisp;
  CadCommandLoop m_commands;
  AcEditor m_editor;
  CadInputReader m_inputReader{m_commandLine};
  CadProgressMeter m_progressMeter{m_commandLine};
};
