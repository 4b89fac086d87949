#pragma once
// The host's system variables: those the host keeps (CMDECHO, PICKBOX, OSMODE...), those the
// drawing keeps in its header (CLAYER, TEXTSIZE, INSBASE...) and those read from the editor's
// state (CMDACTIVE, CMDNAMES, LASTPOINT, UNDOCTL, DWGNAME...).
#include "cad/CadApi.h"
#include <map>
#include <string>
#include "cad/AcResbuf.h"
#include "cad/CadRbChain.h"
#include "CadRbChain.h"
#include "CadView.h"

class CadCommandLine;
class CadCommandLoop;

class KTN_CAD_API CadSystemVariables {
 public:
  // The editor's state comes from the command loop (the commands running) and the command line
  // (the last point).
  CadSystemVariables(const CadCommandLoop& commands, CadCommandLine& commandLine);

  // RTNORM with the value in out; RTERROR for an unknown name, or a drawing's variable while no
  // drawing is open.
  int get(const std::wstring& name, resbuf* out) const;
  // RTNORM when the value was taken; RTERROR for an unknown or read-only name, a value of the
  // wrong type, or a table entry that does not exist.
  int set(const std::wstring& name, const resbuf* value);
  // Whether there is a variable of that name.
  bool knows(const std::wstring& name) const;
  // A variable the host keeps, as an integer; the fallback when there is none of that name.
  int hostInt(const std::wstring& name, int fallback) const;
  // The host's variables at their start values (the view included).
  void reset();
  // The current viewport's view, which the view variables show.
  CadView& view() { return m_view; }
  const CadView& view() const { return m_view; }
  // Keeps the view in the working drawing's undo record, called before it changes: undoing the
  // command that changed it puts it back.
  void recordView();

 private:
  struct Var {
    int type;
    CadRbChain value;
    bool readOnly;
  };
  int getView(const std::wstring& name, resbuf* out) const;
  int setView(const std::wstring& name, const resbuf* value);
  // Keeps a variable the host holds in the working drawing's undo record before it changes.
  void recordVariable(const std::wstring& name);

  std::map<std::wstring, Var> m_vars;
  CadView m_view;
  const CadCommandLoop& m_commands;
  CadCommandLine& m_commandLine;
};
