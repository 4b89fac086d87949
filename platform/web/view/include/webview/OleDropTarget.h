// COleDropTarget: makes a window a drop target. Register gives the window
// the target's IDropTarget; the framework's implementation of it turns each
// drag event into the target's virtual handlers, which by default call the
// drag handlers of the view (CHtmlView) the target is registered with.
// COleDataObject: what is being dragged, as the handlers see it.
#pragma once
#include "CmdTarget.h"
#include "WebViewApi.h"

#include <ui/Point.h>

class CWnd;

class KTN_WEBVIEW_API COleDataObject {
 public:
  COleDataObject() = default;
  ~COleDataObject();
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;
  void Attach(LPDATAOBJECT data, BOOL autoRelease = TRUE);
  LPDATAOBJECT Detach();
  void Release();
  LPDATAOBJECT GetIDataObject(BOOL addRef);
  // The files and text dragged (null when nothing is attached).
  const ktn::web::DragData* GetData() const;

 private:
  LPDATAOBJECT m_lpDataObject = nullptr;
  BOOL m_bAutoRelease = FALSE;
};

class KTN_WEBVIEW_API COleDropTarget : public CCmdTarget {
 public:
  COleDropTarget();
  ~COleDropTarget() override;

  BOOL Register(CWnd* window);
  virtual void Revoke();
  CWnd* GetWindow() const { return m_pWnd; }

  // The handlers; the defaults call the registered view's.
  virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnDragLeave(CWnd* window);
  virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);

 protected:
  void* GetInterface(REFIID iid) override;
  // The framework's own implementation of the target's drag events.
  IDropTarget* FrameworkDropTarget() { return &m_xDropTarget; }

 private:
  struct XDropTarget : IDropTarget {
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    COleDropTarget* outer = nullptr;
  };
  CPoint ClientPoint(POINTL point) const;

  XDropTarget m_xDropTarget;
  CWnd* m_pWnd = nullptr;
  COleDataObject m_dataObject;
  DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};
