/*
 * Adapts the system drag-and-drop callbacks to a window's drop handlers. Register gives the nested
 * XDropTarget to RegisterDragDrop for the window, and each callback comes back into the outer
 * object through `outer`. The drag's data object is AddRef'd and attached to m_dataObject in
 * DragEnter or Drop, and detached by DragLeave or at the end of Drop. Points arrive in screen
 * coordinates and are turned into client points of the registered window. The handlers pass each
 * event on only when that window is a CHtmlView; otherwise they answer no effect.
 */
#include <webview/OleDropTarget.h>

#include <webview/DragDrop.h>
#include <webview/HtmlView.h>

#include <ui/Wnd.h>

// Goes through Release, so the pointer is let go only when this wrapper was told it owns a
// reference.
COleDataObject::~COleDataObject() { Release(); }

void COleDataObject::Attach(LPDATAOBJECT data, BOOL autoRelease) {
  // Lets go of any earlier pointer first, so a reference it owned is not leaked by the new one.
  Release();
  m_lpDataObject = data;
  m_bAutoRelease = autoRelease;
}

LPDATAOBJECT COleDataObject::Detach() {
  // Hands the pointer over without releasing it, so any reference it held passes to the caller.
  LPDATAOBJECT data = m_lpDataObject;
  m_lpDataObject = nullptr;
  return data;
}

void COleDataObject::Release() {
  // The pointer is cleared whether or not it was released, so a second Release does nothing.
  if (m_lpDataObject && m_bAutoRelease) m_lpDataObject->Release();
  m_lpDataObject = nullptr;
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL addRef) {
  // With addRef the caller gets a reference of its own, which it must release.
  if (m_lpDataObject && addRef) m_lpDataObject->AddRef();
  return m_lpDataObject;
}

// Null while nothing is attached, so handlers must check before reading the drag data.
const ktn::web::DragData* COleDataObject::GetData() const { return m_lpDataObject ? &m_lpDataObject->Data() : nullptr; }

// The back pointer must be set before the nested interface can be handed out and called.
COleDropTarget::COleDropTarget() { m_xDropTarget.outer = this; }

COleDropTarget::~COleDropTarget() {
  // Revokes only while a window is registered.
  if (m_pWnd) Revoke();
}

BOOL COleDropTarget::Register(CWnd* window) {
  // RegisterDragDrop needs a live window handle.
  if (!window || !window->GetSafeHwnd()) return FALSE;
  auto* target = static_cast<IDropTarget*>(GetInterface(IID_IDropTarget));
  // On failure m_pWnd is left as it was, so a failed call does not count as registered.
  if (!target || FAILED(RegisterDragDrop(window->GetSafeHwnd(), target))) return FALSE;
  m_pWnd = window;
  return TRUE;
}

void COleDropTarget::Revoke() {
  // m_pWnd is cleared even when the window's handle is already gone.
  if (m_pWnd && m_pWnd->GetSafeHwnd()) RevokeDragDrop(m_pWnd->GetSafeHwnd());
  m_pWnd = nullptr;
}

void* COleDropTarget::GetInterface(REFIID iid) {
  // Both IIDs give the same nested object, so identity comparisons through IUnknown agree.
  if (iid == IID_IDropTarget || iid == IID_IUnknown) return static_cast<IDropTarget*>(&m_xDropTarget);
  return CCmdTarget::GetInterface(iid);
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  // Any window that is not a CHtmlView refuses the drag with DROPEFFECT_NONE.
  auto* view = dynamic_cast<CHtmlView*>(window);
  return view ? view->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  auto* view = dynamic_cast<CHtmlView*>(window);
  return view ? view->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* window) {
  if (auto* view = dynamic_cast<CHtmlView*>(window)) view->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) {
  auto* view = dynamic_cast<CHtmlView*>(window);
  return view ? view->OnDrop(data, effect, point) : FALSE;
}

CPoint COleDropTarget::ClientPoint(POINTL point) const {
  POINT p{point.x, point.y};
  // Without a live window the screen point comes back unchanged. Example: a client origin at
  // screen (110,110) turns (150,140) into (40,30).
  if (m_pWnd && m_pWnd->GetSafeHwnd()) m_pWnd->ScreenToClient(&p);
  return CPoint(p.x, p.y);
}

HRESULT COleDropTarget::XDropTarget::QueryInterface(REFIID iid, void** out) {
  // The nested object shares the outer object's reference count, so both live and die together.
  return outer->ExternalQueryInterface(iid, out);
}
ULONG COleDropTarget::XDropTarget::AddRef() { return outer->ExternalAddRef(); }
ULONG COleDropTarget::XDropTarget::Release() { return outer->ExternalRelease(); }

// The effect is the handler's; the drag source keeps to the effects it allows.
HRESULT COleDropTarget::XDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  // Rejects a null effect pointer before anything is attached.
  if (!effect) return E_INVALIDARG;
  // Takes a reference for m_dataObject to hold while the drag lasts.
  if (data) data->AddRef();
  outer->m_dataObject.Attach(data);
  // The handler's answer is also kept in m_lastEffect.
  outer->m_lastEffect = outer->OnDragEnter(outer->m_pWnd, &outer->m_dataObject, keyState, outer->ClientPoint(point));
  *effect = outer->m_lastEffect;
  return S_OK;
}

HRESULT COleDropTarget::XDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  // Uses the data object attached in DragEnter; no new data comes with DragOver.
  outer->m_lastEffect = outer->OnDragOver(outer->m_pWnd, &outer->m_dataObject, keyState, outer->ClientPoint(point));
  *effect = outer->m_lastEffect;
  return S_OK;
}

HRESULT COleDropTarget::XDropTarget::DragLeave() {
  outer->OnDragLeave(outer->m_pWnd);
  // Drops the drag's data object once the handler has run, so the next drag starts empty.
  outer->m_dataObject.Release();
  return S_OK;
}

// As the framework does: the view is asked for the effect over the drop
// point, then to take the drop with it; a refused drop takes no effect.
HRESULT COleDropTarget::XDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  if (data) data->AddRef();
  // The data comes with Drop as well, so it is attached here even when no DragEnter came first.
  outer->m_dataObject.Attach(data);
  CPoint at = outer->ClientPoint(point);
  DROPEFFECT take = outer->OnDragOver(outer->m_pWnd, &outer->m_dataObject, keyState, at);
  *effect = DROPEFFECT_NONE;
  if (take != DROPEFFECT_NONE && outer->OnDrop(outer->m_pWnd, &outer->m_dataObject, take, at)) *effect = take;
  // The data is let go on every path, and Drop always answers S_OK.
  outer->m_dataObject.Release();
  return S_OK;
}
