// CMoxOleDropTarget: the HTML view's drop target. It wraps the browser's own
// drop target, so that what is dragged over the page reaches the browser
// first and then the view's drag handlers, whose effect is the one the drag
// source sees.
#pragma once
#include "CtlkitApi.h"

#include <webview/OleDropTarget.h>

class CTLKIT_API CMoxOleDropTarget : public COleDropTarget {
 public:
  CMoxOleDropTarget();
  ~CMoxOleDropTarget() override;

  // Keeps the browser's target (with a reference), letting go of one held before.
  void Wrap(IDropTarget* browserTarget);
  void Release();
  IDropTarget* GetBrowserTarget() const { return browserTarget; }

 protected:
  void* GetInterface(REFIID iid) override;

 private:
  struct XMoxDropTarget : IDropTarget {
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    CMoxOleDropTarget* outer = nullptr;
  };

  IDropTarget* browserTarget = nullptr;
  XMoxDropTarget m_xMoxDropTarget;
};
