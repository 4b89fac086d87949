/*
 * Runs PNGOUT: asks for a file name, takes off surrounding quotes and adds ".png" when missing. It
 * then has CadDrawingView write the current view at its default size, printing the reason when
 * that fails.
 */
#include "commands/CadSnapshotCommand.h"

#include <cwctype>
#include <string>

#include "cad/AdsCodes.h"
#include "cad/CadCommandLine.h"
#include "cad/CadDrawingView.h"

namespace {
bool endsWithPng(const std::wstring& s) {
  // Case does not matter, so "plan.PNG" already counts.
  if (s.size() < 4) return false;
  std::wstring e = s.substr(s.size() - 4);
  for (auto& c : e) c = (wchar_t)towlower(c);
  return e == L".png";
}
}  // namespace

int CadSnapshotCommand::pngOut() {
  CadAnswer a = m_commandLine.prompt(L"文件名: ", false);
  if (a.cancelled()) return RTCAN;
  std::wstring file = a.kind == CadAnswer::Text ? a.text : L"";
  // A name given in quotes (one with blanks, from a script) is taken without them.
  if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"') file = file.substr(1, file.size() - 2);
  if (file.empty()) return RTNONE;
  // "plan" becomes "plan.png".
  if (!endsWithPng(file)) file += L".png";
  std::wstring error;
  if (!CadDrawingView::writeCurrentPng(file, CadDrawingView::kDefaultWidth, CadDrawingView::kDefaultHeight, error)) {
    m_commandLine.printError(error + L"\n");
    return RTERROR;
  }
  return RTNORM;
}
