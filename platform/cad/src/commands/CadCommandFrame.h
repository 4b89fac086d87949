#pragma once
// What a command runs inside: made when the command starts, it gives the command its answers,
// puts its name on the stack of running commands, opens its undo group, tells the editor's
// reactors it starts and marks the command line busy (CMDACTIVE); an application's command runs
// with its module current. Whatever the command throws is caught: the command line names the
// command and what went wrong, and the drawing is taken back to where it stood before the
// command. When the frame goes, all of it is closed again in the reverse order, then the
// reactors hear how the command ended (ended, cancelled or failed).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "cad/CadAnswer.h"

class AcDbDatabase;
class CadCommandLine;
class CadEditorReactors;
struct CadCommand;
struct CadModule;

class CadCommandFrame {
 public:
  // The command loop's state the frame changes while the command runs.
  struct LoopState {
    CadCommandLine& commandLine;
    const CadEditorReactors& reactors;
    std::vector<std::wstring>& names;  // the running commands, innermost last (CMDNAMES)
    int& active;                       // CMDACTIVE
    int& funCode;                      // the function code of the command running
  };
  // Opens the frame of the command `name` (its global name); registered is the command as
  // registered on the command stack, null for one the host runs itself. A command that is UNDO
  // or REDO (undoable false) gets no undo group of its own.
  CadCommandFrame(const LoopState& loop, const std::wstring& name, const CadCommand* registered, bool undoable,
                  std::deque<CadAnswer> answers);
  ~CadCommandFrame();
  CadCommandFrame(const CadCommandFrame&) = delete;
  CadCommandFrame& operator=(const CadCommandFrame&) = delete;

  // Runs the command's body and gives its result (RTNORM, RTCAN, RTERROR...). What it throws
  // is reported and makes the result RTERROR; the frame then takes its changes back.
  int run(const std::function<int()>& body);

 private:
  void fail(const std::wstring& what);

  LoopState m_loop;
  std::wstring m_name;
  bool m_registered;
  CadModule* m_module;
  AcDbDatabase* m_db = nullptr;  // the drawing whose undo group the frame opened
  void* m_resource = nullptr;
  int m_savedActive, m_savedFunCode;
  int m_result;
  bool m_threw = false;
};
