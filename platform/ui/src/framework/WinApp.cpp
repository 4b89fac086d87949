#include <ui/WinApp.h>

#include <ui/Profile.h>
#include <ui/Resources.h>

#include "windows/MessageQueue.h"

#include <win/Module.h>

#include <cstring>

namespace {
// Set by the most recently constructed CWinApp and cleared only when that same object is
// destroyed.
CWinApp* g_app = nullptr;
// Per-thread override of the resource module; null means the instance handle is used instead.
thread_local HINSTANCE t_resource = nullptr;

// The program's own module: resources of the application are registered under it.
HINSTANCE OwnModule() { return GetModuleHandleW(nullptr); }

// Example: registry key "Tools" and application name "Edit" give Software\Tools\Edit; with no
// registry key, Software\Edit. Without an application a fixed root is used.
std::wstring ProfileRoot(const CWinApp* app) {
  if (!app) return L"Software\\KtnApplication";
  if (!app->m_strRegistryKey.IsEmpty())
    return L"Software\\" + app->m_strRegistryKey.str() + L"\\" + app->m_strAppName.str();
  // without a registry key the profile is kept under the application's name alone
  return L"Software\\" + app->m_strAppName.str();
}
}  // namespace

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
// Falls back to the executable's own module when there is no application or it has no instance
// handle.
HINSTANCE AfxGetInstanceHandle() { return g_app && g_app->m_hInstance ? g_app->m_hInstance : OwnModule(); }
HINSTANCE AfxGetResourceHandle() { return t_resource ? t_resource : AfxGetInstanceHandle(); }
void AfxSetResourceHandle(HINSTANCE module) { t_resource = module; }

// Named resources are not searched and get the current resource module as is. A numbered one is
// looked for in the current module first, then FindResourceOfType is asked with no module and may
// report one that holds it. If neither finds it, the current module is still returned, so the
// caller's load fails there.
HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type) {
  if (!IS_INTRESOURCE(name)) return AfxGetResourceHandle();
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  HINSTANCE first = AfxGetResourceHandle();
  if (first && ktn::ui::FindResourceOfType(first, id, type)) return first;
  HINSTANCE found = nullptr;
  ktn::ui::FindResourceOfType(nullptr, id, type, &found);
  return found ? found : first;
}

namespace {
struct StringHook {
  StringHook() {
    // Installed during static initialisation, so string loads go through this lambda: strings
    // found by FindString in the module that holds them first, then LoadStringW from the current
    // resource module.
    KtnSetStringResourceLoader([](UINT id, CString& out) {
      HINSTANCE m = AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_STRING);
      if (const wchar_t* s = ktn::ui::FindString(m, id)) {
        out = s;
        return true;
      }
      // LoadStringW truncates longer strings to 1023 characters and reports the copied length,
      // which is why the CString is built with n.
      wchar_t buf[1024];
      int n = LoadStringW(AfxGetResourceHandle(), id, buf, 1024);
      if (n <= 0) return false;
      out = CString(buf, n);
      return true;
    });
  }
} g_stringHook;
}  // namespace

// ---- application ----------------------------------------------------------------------

CWinApp::CWinApp(LPCWSTR name) {
  // The latest constructed application replaces any earlier one as AfxGetApp's answer.
  g_app = this;
  m_strAppName = name ? name : L"KtnApplication";
  m_pszAppName = m_strAppName;
  m_hInstance = OwnModule();
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

void CWinApp::SetRegistryKey(LPCWSTR key) {
  m_strRegistryKey = key ? key : L"";
  m_pszRegistryKey = m_strRegistryKey;
}

// A null section or entry becomes an empty string; a missing value yields def, or an empty string
// when def is null.
CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR def) {
  auto v = ktn::ui::CurrentProfileStore().ReadString(ProfileRoot(this), section ? section : L"", entry ? entry : L"");
  return v ? CString(*v) : CString(def ? def : L"");
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
  // A null value reaches the store as a null pointer, which is distinct from an empty string.
  std::wstring v = value ? value : L"";
  return ktn::ui::CurrentProfileStore().WriteString(ProfileRoot(this), section ? section : L"", entry ? entry : L"",
                                                    value ? &v : nullptr);
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int def) {
  auto v = ktn::ui::CurrentProfileStore().ReadInt(ProfileRoot(this), section ? section : L"", entry ? entry : L"");
  // The int default is reinterpreted as UINT, so a default of -1 comes back as 0xFFFFFFFF.
  return v ? static_cast<UINT>(*v) : static_cast<UINT>(def);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
  return ktn::ui::CurrentProfileStore().WriteInt(ProfileRoot(this), section ? section : L"", entry ? entry : L"",
                                                 static_cast<DWORD>(value));
}

// On TRUE the caller owns *data and frees it with delete[]. An empty stored value still gets a
// one-byte allocation, so *data is non-null with *bytes 0. On any failure both outputs are left
// null and 0.
BOOL CWinApp::GetProfileBinary(LPCWSTR section, LPCWSTR entry, BYTE** data, UINT* bytes) {
  if (!data || !bytes) return FALSE;
  *data = nullptr;
  *bytes = 0;
  auto v = ktn::ui::CurrentProfileStore().ReadBinary(ProfileRoot(this), section ? section : L"", entry ? entry : L"");
  if (!v) return FALSE;
  *bytes = static_cast<UINT>(v->size());
  *data = new BYTE[v->empty() ? 1 : v->size()];
  if (!v->empty()) std::memcpy(*data, v->data(), v->size());
  return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes) {
  // A null data pointer writes an empty value whatever bytes says.
  std::vector<BYTE> v(data, data + (data ? bytes : 0));
  return ktn::ui::CurrentProfileStore().WriteBinary(ProfileRoot(this), section ? section : L"", entry ? entry : L"", v);
}

HCURSOR CWinApp::LoadCursor(UINT id) const {
  LPCWSTR name = MAKEINTRESOURCEW(id);
  // Cursors and icons are found like other numbered resources; icons are searched by their
  // group-icon type.
  return ::LoadCursorW(AfxFindResourceHandle(name, RT_CURSOR), name);
}

HICON CWinApp::LoadIcon(UINT id) const {
  LPCWSTR name = MAKEINTRESOURCEW(id);
  return ::LoadIconW(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}
