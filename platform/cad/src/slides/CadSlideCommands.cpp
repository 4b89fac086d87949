/*
 * Asks for a slide file name and runs the two slide commands on it. askFile offers the current
 * drawing's path with ".sld" as the default. makeSlide records the working database's model space
 * as the view shows it and writes the file. viewSlide reads a file and hands its primitives,
 * fitted to the view, to CadShownSlide, which keeps only the latest slide. A read or write failure
 * prints the slide file's own error text and returns RTERROR.
 */
#include "slides/CadSlideCommands.h"

#include <filesystem>

#include "slides/CadSlideRecorder.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/CadCommandLine.h"
#include "cad/CadShownSlide.h"
#include "cad/CadSlideFile.h"
#include "cad/CadView.h"
#include <win/CodePage.h>
#include <win/Paths.h>

namespace {
std::filesystem::path pathOf(const std::wstring& file) { return std::filesystem::path(CodePage::ToUtf8(file)); }

// The slide named after the current drawing, in its folder.
std::wstring defaultSlide() {
  AcApDocument* doc = acDocManager ? acDocManager->curDocument() : nullptr;
  // No document manager, no current document or an unnamed drawing gives an empty default, and the
  // prompt then shows none.
  if (!doc || !doc->fileName() || !*doc->fileName()) return L"";
  std::filesystem::path p = pathOf(doc->fileName());
  p.replace_extension(".sld");
  return CodePage::FromUtf8(p.string());
}
}  // namespace

int CadSlideCommands::askFile(const std::wstring& prompt, std::wstring& file) {
  const std::wstring dflt = defaultSlide();
  // A default is shown between angle brackets, and an empty answer takes it.
  CadAnswer a = m_commandLine.prompt(dflt.empty() ? prompt + L": " : prompt + L" <" + dflt + L">: ", false);
  if (a.cancelled()) return RTCAN;
  // An answer that is not text counts as empty, so it also takes the default.
  file = a.kind == CadAnswer::Text ? a.text : L"";
  if (file.empty()) file = dflt;
  if (file.empty()) return RTNONE;
  // The test is on the native path: "plan" becomes "plan.sld", while "plan.dwg" is kept as typed.
  if (!std::filesystem::path(ktn::paths::Native(file)).has_extension()) file += L".sld";
  return RTNORM;
}

int CadSlideCommands::makeSlide() {
  std::wstring file;
  int r = askFile(L"输入幻灯片文件名", file);
  if (r != RTNORM) return r;
  CadSlideRecorder recorder(m_view);
  recorder.addModelSpace(acdbHostApplicationServices()->workingDatabase());
  // The file's own error text already names the file.
  if (!recorder.slide().write(file)) {
    m_commandLine.printError(recorder.slide().lastError() + L"\n");
    return RTERROR;
  }
  return RTNORM;
}

int CadSlideCommands::viewSlide() {
  std::wstring file;
  int r = askFile(L"输入要观看的幻灯片文件名", file);
  if (r != RTNORM) return r;
  CadSlideFile slide;
  if (!slide.read(file)) {
    m_commandLine.printError(slide.lastError() + L"\n");
    return RTERROR;
  }
  // The previous slide shown is replaced, not added to.
  CadShownSlide::show(CadSlideRecorder::primitivesOf(slide, m_view));
  return RTNORM;
}
