#include "TakeoffSelection.h"

#include "AcUiUtils.h"
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"
#include "cad/AcEdCommandStack.h"

namespace TakeoffSelection {
namespace {

// The command typed at the prompt, until the prompt has ended.
CString& TypedCommand() {
  static CString s_command;
  return s_command;
}

bool IsCommandName(const CString& text) {
  CString name = text;
  name.TrimLeft(L"_.-'");
  if (name.IsEmpty() || !acedRegCmds()) return false;
  return acedRegCmds()->lookupLocalCmd(name) || acedRegCmds()->lookupGlobalCmd(name);
}

// The host calls this for an answer that is no way of choosing. A command name ends the prompt
// as Esc would; the command is typed again once the take-off's command is over. Anything else
// is left to the host, which calls it an invalid selection.
resbuf* OnOtherInput(const ACHAR* input) {
  const CString text = input ? input : L"";
  if (IsCommandName(text) && TypedCommand().IsEmpty()) {
    TypedCommand() = text;
    if (acDocManager->curDocument())
      acDocManager->sendStringToExecute(acDocManager->curDocument(), L"\x1b", true, false, false);
  } else {
    acutPrintf(L"*无效选择*\n需要点或 窗口(W)/上一个(L)/窗交(C)/框(BOX)/全部(ALL)/添加(A)/删除(R)/前一个(P)\n");
  }
  return nullptr;
}

// The callback for other input installed for one prompt, the one before put back after it.
class OtherInputCallback {
 public:
  OtherInputCallback() {
    acedSSGetOtherCallbackPtr(&m_previous);
    acedSSSetOtherCallbackPtr(&OnOtherInput);
  }
  ~OtherInputCallback() {
    acedSSSetOtherCallbackPtr(m_previous);
    // The command typed at the prompt runs when the host next reads a command.
    CString command = TypedCommand();
    TypedCommand().Empty();
    if (!command.IsEmpty() && acDocManager->curDocument())
      acDocManager->sendStringToExecute(acDocManager->curDocument(), command + L"\n");
  }
  OtherInputCallback(const OtherInputCallback&) = delete;
  OtherInputCallback& operator=(const OtherInputCallback&) = delete;

 private:
  CadSSKwordCallback m_previous = nullptr;
};

bool Select(LPCTSTR prompt, const resbuf* filter, AcUiUtils::SelectWant want, AcDbObjectIdArray& ids,
            CString* text) {
  OtherInputCallback other;
  AcUiUtils::SelectEnding ending;
  ending.endWhenEmpty = true;
  return AcUiUtils::SelectLoop(prompt, filter, want, ending, ids, text);
}

}  // namespace

bool Entities(LPCTSTR prompt, AcDbObjectIdArray& ids, const resbuf* filter) {
  ids.removeAll();
  return Select(prompt, filter, AcUiUtils::SelectWant::Many, ids, nullptr);
}

bool SingleEntity(LPCTSTR prompt, AcDbObjectId& id, const resbuf* filter) {
  AcDbObjectIdArray ids;
  if (!Select(prompt, filter, AcUiUtils::SelectWant::One, ids, nullptr)) return false;
  id = ids[0];
  return true;
}

bool SingleText(LPCTSTR prompt, CString& text, AcDbObjectId& id) {
  AcDbObjectIdArray ids;
  CString got;
  if (!Select(prompt, nullptr, AcUiUtils::SelectWant::Text, ids, &got)) return false;
  text = got;
  id = ids[0];
  return true;
}

}  // namespace TakeoffSelection
