// The current document locked for writing for a scope. It cannot be copied or assigned: two
// holders would unlock once too often.
#pragma once

#include <win/Platform.h>

#include "cad/AcApDocManager.h"

class AFX_EXT_CLASS AutoLockDocument {
 public:
  AutoLockDocument();
  AutoLockDocument(const AutoLockDocument&) = delete;
  AutoLockDocument& operator=(const AutoLockDocument&) = delete;
  ~AutoLockDocument();
  bool IsLocked() const { return m_pDoc != nullptr; }

 private:
  AcApDocument* m_pDoc = nullptr;
};
