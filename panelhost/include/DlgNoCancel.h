// A modeless child dialog that Enter and Esc never close: the panel's pages
// and views.
#pragma once

#include <ui/Afxwin.h>

template <class T>
class CDlgNoCancel : public T {
 public:
  explicit CDlgNoCancel(UINT nTemplateId, CWnd* pParent = nullptr) : T(nTemplateId, pParent) {}

  using T::Create;

 protected:
  void OnOK() override {}
  void OnCancel() override {}
};
