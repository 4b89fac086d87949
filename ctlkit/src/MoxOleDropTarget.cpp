#include "MoxOleDropTarget.h"

CMoxOleDropTarget::CMoxOleDropTarget() { m_xMoxDropTarget.outer = this; }

CMoxOleDropTarget::~CMoxOleDropTarget() { Release(); }

void CMoxOleDropTarget::Wrap(IDropTarget* target) {
  if (target) target->AddRef();
  IDropTarget* previous = browserTarget;
  browserTarget = target;
  if (previous) previous->Release();
}

void CMoxOleDropTarget::Release() {
  IDropTarget* previous = browserTarget;
  browserTarget = nullptr;
  if (previous) previous->Release();
}

// Asking the wrapper for a drop target gives its own part, ahead of the framework's.
void* CMoxOleDropTarget::GetInterface(REFIID iid) {
  if (iid == IID_IDropTarget) return static_cast<IDropTarget*>(&m_xMoxDropTarget);
  return COleDropTarget::GetInterface(iid);
}

HRESULT CMoxOleDropTarget::XMoxDropTarget::QueryInterface(REFIID iid, void** out) {
  return outer->ExternalQueryInterface(iid, out);
}
ULONG CMoxOleDropTarget::XMoxDropTarget::AddRef() { return outer->ExternalAddRef(); }
ULONG CMoxOleDropTarget::XMoxDropTarget::Release() { return outer->ExternalRelease(); }

// Each event goes to the browser first (its answer only counts through the
// effect it may write), then to the framework's handling, whose result and
// effect are the ones the caller gets.
HRESULT CMoxOleDropTarget::XMoxDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  if (outer->browserTarget) outer->browserTarget->DragEnter(data, keyState, point, effect);
  return outer->FrameworkDropTarget()->DragEnter(data, keyState, point, effect);
}

HRESULT CMoxOleDropTarget::XMoxDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  if (outer->browserTarget) outer->browserTarget->DragOver(keyState, point, effect);
  return outer->FrameworkDropTarget()->DragOver(keyState, point, effect);
}

HRESULT CMoxOleDropTarget::XMoxDropTarget::DragLeave() {
  if (outer->browserTarget) outer->browserTarget->DragLeave();
  return outer->FrameworkDropTarget()->DragLeave();
}

HRESULT CMoxOleDropTarget::XMoxDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  if (outer->browserTarget) outer->browserTarget->Drop(data, keyState, point, effect);
  return outer->FrameworkDropTarget()->Drop(data, keyState, point, effect);
}
