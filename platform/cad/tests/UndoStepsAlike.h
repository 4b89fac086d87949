#pragma once
// Undo records kept two ways (a lighter one and the plain one it stands for) must give the
// same drawing after every step. A case is a string of step letters, spaces only for reading;
// each test's Drawing gives `int step(char)` and `std::string written()`, and `listed()` where
// it lists what the step language changes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cad/CadUndoLog.h"

// The undo log's own letters, alike in every test's step language: [ ] a command's group begun,
// ended; < > a user group begun, ended; m a mark; k back to the mark; u one group undone; r redo;
// o O one-only mode on, off; ( ) a rollback step begun, ended putting back; ! a rollback step
// ended keeping its changes. Gives what the step answered (groups undone or redone), or nothing
// for a letter that is not one of these.
inline std::optional<int> UndoLogStep(CadUndoLog& log, char c) {
  switch (c) {
    case '[': log.beginGroup(L"TEST"); return 0;
    case ']': log.endGroup(); return 0;
    case '<': log.beginUserGroup(); return 0;
    case '>': log.endUserGroup(); return 0;
    case 'm': log.setMark(); return 0;
    case 'k': return log.backToMark() ? 1 : 0;
    case 'u': return log.undo(1);
    case 'r': return log.redo();
    case 'o': log.setOneOnly(true); return 0;
    case 'O': log.setOneOnly(false); return 0;
    case '(': log.beginRollback(); return 0;
    case ')': log.endRollback(true); return 0;
    case '!': log.endRollback(false); return 0;
    default: return std::nullopt;
  }
}

template <class Drawing>
void ExpectStepsAlike(const char* steps, Drawing& light, Drawing& plain) {
  std::string done;
  for (const char* p = steps; *p; ++p) {
    if (*p == ' ') continue;
    done += *p;
    ASSERT_EQ(light.step(*p), plain.step(*p)) << "after " << done;
    if constexpr (requires { light.listed(); }) {
      ASSERT_EQ(light.listed(), plain.listed()) << "after " << done;
    }
    ASSERT_EQ(light.written(), plain.written()) << "after " << done;
  }
}
