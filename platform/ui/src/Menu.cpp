/*
 * Wraps menu handles in CMenu objects: FromHandle hands out one wrapper per handle, created on
 * first request and kept in a process-wide map under a mutex, while LoadMenuW loads a menu
 * resource by id and GetMenuString copies text through a 512-character buffer.
 */
#include <ui/Menu.h>

#include <ui/Resources.h>
#include <ui/WinApp.h>

#include <map>
#include <memory>
#include <mutex>

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  struct Temp : CMenu {
    ~Temp() override { Detach(); }
  };
  static std::mutex m;
  static auto* temps = new std::map<HMENU, std::unique_ptr<Temp>>;
  std::lock_guard g(m);
  auto& slot = (*temps)[menu];
  if (!slot) {
    slot = std::make_unique<Temp>();
    slot->Attach(menu);
  }
  return slot.get();
}

BOOL CMenu::LoadMenuW(UINT id) {
  LPCWSTR name = MAKEINTRESOURCEW(id);
  return Attach(::LoadMenuW(AfxFindResourceHandle(name, RT_MENU), name));
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
  wchar_t buf[512] = L"";
  int n = ::GetMenuStringW(m_hMenu, id, buf, 512, flags);
  text = buf;
  return n;
}
