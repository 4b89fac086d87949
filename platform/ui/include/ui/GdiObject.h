// CGdiObject: the framework's owner of a GDI handle.
#pragma once
#include "UiApi.h"

#include <ui/WinGdi.h>

// Holds one handle and deletes it in the destructor; copying is deleted so the handle has a single
// owner.
class KTN_UI_API CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject() { DeleteObject(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // A null handle is refused and the held one kept; a non-null one replaces the held handle, which
  // Attach does not delete.
  BOOL Attach(HGDIOBJ h) {
    if (!h) return FALSE;
    m_hObject = h;
    return TRUE;
  }
  HGDIOBJ Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
  }
  BOOL DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detach empties the member before the delete call, so the object is empty afterwards even
    // when ::DeleteObject fails.
    BOOL ok = ::DeleteObject(Detach());
    return ok;
  }
  int GetObject(int size, LPVOID buffer) const { return ::GetObjectW(m_hObject, size, buffer); }
  BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
  static CGdiObject* FromHandle(HGDIOBJ h);
};
