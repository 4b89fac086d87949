#include "TakeoffSelection.h"

#include "AutoFreeSelEnt.h"
#include "AutoResbuf.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbText.h"
#include "cad/AcEd.h"
#include "cad/AcEdCommandStack.h"

namespace TakeoffSelection {
namespace {

enum class Want { Many, One, Text };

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

bool Select(LPCTSTR prompt, const resbuf* filter, Want want, AcDbObjectIdArray& ids, CString* text) {
  OtherInputCallback other;
  AutoResbuf textFilter;
  if (want == Want::Text) {
    textFilter = acutBuildList(RTDXF0, L"TEXT", 0);
    filter = textFilter;
  }
  while (true) {
    const ACHAR* prompts[2] = {prompt ? prompt : L"", L"(A)添加对象/<按下shift移除对象>"};
    AutoFreeSelEnt set;
    const int r = acedSSGet(want == Want::Many ? L"-#:$:?" : L"-#:$:S:?", prompts, nullptr, filter, set);
    if (r != RTNORM) return false;
    AcDbObjectIdArray got;
    set.AsArray(got);
    // Enter, Space or a right click with nothing chosen: the prompt is over.
    if (got.isEmpty()) return false;
    if (want == Want::Many) {
      ids = got;
      return true;
    }
    if (got.length() != 1) {
      acutPrintf(want == Want::One ? L"只能选择一个对象!" : L"只能选择一个文字!");
      continue;
    }
    if (want == Want::One) {
      ids = got;
      return true;
    }
    AcDbObjectPointer<AcDbText> t(got[0], AcDb::kForRead);
    if (t.openStatus() != Acad::eOk) continue;
    const CString contents = t->textStringConst();
    t.close();
    if (contents.IsEmpty()) {
      acutPrintf(L"选择的文字内容为空!");
      continue;
    }
    *text = contents;
    ids = got;
    return true;
  }
}

}  // namespace

bool Entities(LPCTSTR prompt, AcDbObjectIdArray& ids, const resbuf* filter) {
  ids.removeAll();
  return Select(prompt, filter, Want::Many, ids, nullptr);
}

bool SingleEntity(LPCTSTR prompt, AcDbObjectId& id, const resbuf* filter) {
  AcDbObjectIdArray ids;
  if (!Select(prompt, filter, Want::One, ids, nullptr)) return false;
  id = ids[0];
  return true;
}

bool SingleText(LPCTSTR prompt, CString& text, AcDbObjectId& id) {
  AcDbObjectIdArray ids;
  CString got;
  if (!Select(prompt, nullptr, Want::Text, ids, &got)) return false;
  text = got;
  id = ids[0];
  return true;
}

}  // namespace TakeoffSelection
