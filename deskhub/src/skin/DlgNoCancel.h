#pragma once

#include <ui/Dialog.h>

// A dialog that Enter and Esc never close: the base of the client's pages and
// child dialogs.
template <class T>
class CDlgNoCancel : public T {
 public:
  using T::T;

 protected:
  void OnOK() override {}
  void OnCancel() override {}
};
