/*
 * Splits the main module's full path at the later of its last '/' and '\\'. The folder keeps the
 * separator; with no separator at all, the folder is empty and the name is the whole path.
 */
#include "system/ExeDir.h"

namespace {

CString ModulePath() {
  wchar_t buffer[4096] = {};
  DWORD n = ::GetModuleFileNameW(nullptr, buffer, 4096);
  return CString(buffer, static_cast<int>(n));
}

int LastSeparator(const CString& path) {
  int slash = path.ReverseFind(L'/');
  int back = path.ReverseFind(L'\\');
  return slash > back ? slash : back;
}

}  // namespace

CString GetExeDir() {
  CString path = ModulePath();
  return path.Left(LastSeparator(path) + 1);
}

CString GetExeFileName() {
  CString path = ModulePath();
  return path.Mid(LastSeparator(path) + 1);
}
