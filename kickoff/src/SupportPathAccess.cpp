/*
 * Reads and writes the host's SupportPath preference through its automation interfaces. Files
 * walks from the host's IDispatch through IAcadApplication and Preferences to the Files object.
 * Each interface it gets sits in a Held, so it is released when its scope ends, whether the walk
 * succeeds or fails. GetSupportPath and SetSupportPath both start from Files and turn any failing
 * step into a reason text carrying the HRESULT in hex.
 */
#include "SupportPathAccess.h"

#include "cad/IAcadApplication.h"
#include "cad/IAcadPreferences.h"
#include "cad/IAcadPreferencesFiles.h"

namespace {
// Releases an interface when the scope ends.
template <class T>
struct Held {
  // Filled by the getter through &p; null means there is nothing to release.
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
};

CString Failed(const wchar_t* step, HRESULT hr) {
  CString s;
  // Step text plus the code as eight hex digits; for example, hr 0x1234ABCD gives "step
  // (0x1234ABCD)".
  s.Format(L"%s (0x%08X)", step, (unsigned)hr);
  return s;
}

// The Files options of the host's preferences; false with the reason when a step fails.
bool Files(Held<IAcadPreferencesFiles>& files, CString& why) {
  Held<IDispatch> dispatch;
  dispatch.p = acedGetIDispatch(true);
  if (!dispatch.p) {
    why = L"主程序没有自动化接口";
    return false;
  }
  Held<IAcadApplication> app;
  HRESULT hr = dispatch.p->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(&app.p));
  if (FAILED(hr) || !app.p) {
    why = Failed(L"主程序没有 IAcadApplication 接口", hr);
    return false;
  }
  Held<IAcadPreferences> preferences;
  hr = app.p->get_Preferences(&preferences.p);
  if (FAILED(hr) || !preferences.p) {
    why = Failed(L"无法读取 Preferences", hr);
    return false;
  }
  // Only files outlives this function; the dispatch, application and preferences interfaces are
  // released as their Held objects go out of scope.
  hr = preferences.p->get_Files(&files.p);
  if (FAILED(hr) || !files.p) {
    why = Failed(L"无法读取 Preferences.Files", hr);
    return false;
  }
  return true;
}
}  // namespace

namespace SupportPathAccess {

bool GetSupportPath(CString& path, CString& why) {
  // Emptied first, so path is empty on every failure.
  path.Empty();
  Held<IAcadPreferencesFiles> files;
  if (!Files(files, why)) return false;
  BSTR text = nullptr;
  HRESULT hr = files.p->get_SupportPath(&text);
  if (FAILED(hr)) {
    why = Failed(L"无法读取 SupportPath", hr);
    return false;
  }
  // A null BSTR leaves path empty. SysFreeString accepts null, so the free below needs no check.
  if (text) path = CString(std::wstring(text, SysStringLen(text)).c_str());
  SysFreeString(text);
  // An empty result counts as a failure, so a successful read always returns at least one
  // character.
  if (path.IsEmpty()) {
    why = L"支持路径为空";
    return false;
  }
  return true;
}

bool SetSupportPath(const CString& path, CString& why) {
  // Refused before any interface is touched, so this function can never replace the user's path
  // with an empty one.
  if (path.IsEmpty()) {
    why = L"不写入空的支持路径";
    return false;
  }
  Held<IAcadPreferencesFiles> files;
  if (!Files(files, why)) return false;
  BSTR text = SysAllocStringLen(path, (UINT)path.GetLength());
  HRESULT hr = files.p->put_SupportPath(text);
  // Freed whatever the host answered; put_SupportPath only reads the string.
  SysFreeString(text);
  if (FAILED(hr)) {
    why = Failed(L"主程序拒绝了新的支持路径", hr);
    return false;
  }
  return true;
}

}  // namespace SupportPathAccess
