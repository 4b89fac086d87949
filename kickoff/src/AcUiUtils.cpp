/*
 * Wraps the host's runtime calls for the loader. LoadModule asks IsModuleLoaded first, so a module
 * the host already holds is reported as 1 and is never loaded twice.
 */
#include "AcUiUtils.h"

#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

namespace AcUiUtils {

bool IsModuleLoaded(LPCTSTR name) {
  if (!name) return false;
  CString wanted(name);
  // Only the file name is compared. For "C:\k\sys17\Dwgkit.arx" the later of the last "\" and "/"
  // leaves "Dwgkit.arx". With neither separator, both ReverseFind calls give -1 and the name stays
  // whole.
  int slash = std::max(wanted.ReverseFind(L'\\'), wanted.ReverseFind(L'/'));
  if (slash >= 0) wanted = wanted.Mid(slash + 1);
  AcDbVoidPtrArray* apps = acrxLoadedApps();
  if (!apps) return false;
  bool found = false;
  for (void* p : *apps) {
    const ACHAR* app = static_cast<const ACHAR*>(p);
    if (!found && app && wanted.CompareNoCase(app) == 0) found = true;
    // Each entry is freed, even after a match, because the loop runs to the end to release the
    // whole list.
    acad_free(p);
  }
  delete apps;
  return found;
}

int LoadModule(LPCTSTR pathIn) {
  if (!pathIn || !*pathIn) return 0;
  if (IsModuleLoaded(pathIn)) return 1;
  CString path(pathIn);
  int dot = path.ReverseFind(L'.');
  if (dot >= 0 && path.Mid(dot + 1).CompareNoCase(L"lsp") == 0) {
    path.Replace(L'\\', L'/');
    // The path stays one LISP string whatever it holds.
    path.Replace(L"\"", L"\\\"");
    CString expression;
    expression.Format(L"(load \"%s\")", (LPCTSTR)path);
    resbuf* result = nullptr;
    const int r = acedEvaluateLisp(expression, result);
    if (result) acutRelRb(result);
    return r == RTNORM ? 2 : 0;
  }
  return acrxLoadModule(path, false, false) ? 2 : 0;
}

int RunCommand(LPCTSTR command) {
  AcApDocument* doc = acDocManager->curDocument();
  if (!doc) return 2;
  if (!command || !acedIsCommandDefined(command)) return 3;
  CString text(command);
  text += L" ";
  return acDocManager->sendStringToExecute(doc, text, true, false, false) == Acad::eOk ? 0 : 2;
}

}  // namespace AcUiUtils
