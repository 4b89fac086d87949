/*
 * Keeps a process-wide table that maps windows to their registered drop targets and delivers drags
 * to those targets. Registering takes a reference on the target and releases the one it replaces,
 * revoking releases it, and each lookup hands out an extra reference. The first registration also
 * installs a file-drop handler, so files dropped by the window system go through DropOnWindow,
 * which plays one whole drag (enter, over, drop) against the target with a new data object.
 */
#include <webview/DragDrop.h>

#include "PageLink.h"

#include <ui/DropFiles.h>

#include <map>
#include <mutex>

namespace {

struct Registry {
  std::mutex lock;
  std::map<HWND, IDropTarget*> targets;
};

Registry& Targets() {
  // Allocated and never freed, so the table is not destroyed with the other statics.
  static Registry* r = new Registry;
  return *r;
}

// Keeps its own copy of the drag data; whoever calls MakeDataObject owns the new object's
// reference.
class DataObject : public IDataObject, private ktn::webview::RefCounted {
 public:
  explicit DataObject(ktn::web::DragData data) : m_data(std::move(data)) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IDataObject)) return E_NOINTERFACE;
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return AddRefImpl(); }
  ULONG Release() override { return ReleaseImpl(); }
  const ktn::web::DragData& Data() const override { return m_data; }

 private:
  ktn::web::DragData m_data;
};

bool IsRegistered(HWND window) {
  Registry& r = Targets();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.targets.count(window) != 0;
}

// Files dropped by the window system (from another program on a display, or
// another window of the process) reach a registered target as a drag.
bool DropFiles(HWND window, const std::vector<std::wstring>& files, POINT at) {
  ktn::web::DragData data;
  data.files = files;
  return ktn::webview::DropOnWindow(window, data, at, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE) != DROPEFFECT_NONE;
}

}  // namespace

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
  if (!window || !target) return E_INVALIDARG;
  // A function-local static, so the handler is installed once, on the first registration with
  // valid arguments, even when several threads register at the same time.
  static const bool handled = [] {
    ktn::ui::FileDropHandler h;
    h.takes = IsRegistered;
    h.drop = DropFiles;
    ktn::ui::SetFileDropHandler(h);
    return true;
  }();
  (void)handled;
  // AddRef happens before the swap and the old target's Release after the lock is dropped, so
  // re-registering the same target keeps it alive, and any code that Release runs does so outside
  // the table lock.
  target->AddRef();
  IDropTarget* previous = nullptr;
  {
    Registry& r = Targets();
    std::lock_guard<std::mutex> guard(r.lock);
    IDropTarget*& slot = r.targets[window];
    previous = slot;
    slot = target;
  }
  if (previous) previous->Release();
  return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
  IDropTarget* previous = nullptr;
  {
    Registry& r = Targets();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.targets.find(window);
    // Revoking a window that has no target fails with E_INVALIDARG.
    if (it == r.targets.end()) return E_INVALIDARG;
    previous = it->second;
    r.targets.erase(it);
  }
  previous->Release();
  return S_OK;
}

namespace ktn::webview {

IDropTarget* RegisteredDropTarget(HWND window) {
  Registry& r = Targets();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.targets.find(window);
  if (it == r.targets.end()) return nullptr;
  // The extra reference keeps the target alive after the lock is released, even if it is revoked
  // meanwhile; the caller must release it.
  it->second->AddRef();
  return it->second;
}

IDataObject* MakeDataObject(const ktn::web::DragData& data) { return new DataObject(data); }

DWORD DropOnWindow(HWND window, const ktn::web::DragData& data, POINT screenPoint, DWORD keyState, DWORD allowed) {
  CComPtr<IDropTarget> target;
  target.Attach(RegisteredDropTarget(window));
  if (!target) return DROPEFFECT_NONE;
  CComPtr<IDataObject> object;
  object.Attach(MakeDataObject(data));
  POINTL at{screenPoint.x, screenPoint.y};
  DWORD effect = allowed;
  if (FAILED(target->DragEnter(object, keyState, at, &effect))) return DROPEFFECT_NONE;
  // Each call overwrites effect, so it is reset to the allowed set before the next step.
  effect = allowed;
  if (FAILED(target->DragOver(keyState, at, &effect))) return DROPEFFECT_NONE;
  // When the target accepts none of the allowed effects, the drag ends with DragLeave instead of
  // Drop: with allowed 3 and an answer of LINK (4), 4 & 3 is 0.
  if (!(effect & allowed)) {
    target->DragLeave();
    return DROPEFFECT_NONE;
  }
  effect = allowed;
  if (FAILED(target->Drop(object, keyState, at, &effect))) return DROPEFFECT_NONE;
  // The mask keeps the result inside the allowed set.
  return effect & allowed;
}

}  // namespace ktn::webview
