// The document reactor of take-off: every document activation tells the take-off to raise its
// group counter from the drawing before the next result.
#pragma once

#include <win/Platform.h>

#include "cad/AcApDocManager.h"

class AFX_EXT_CLASS CQuantityDocManagerReactor : public AcApDocManagerReactor {
 public:
  // Attaches to the host's document manager when asked and there is one.
  explicit CQuantityDocManagerReactor(bool autoAttach = true);
  ~CQuantityDocManagerReactor() override;
  CQuantityDocManagerReactor(const CQuantityDocManagerReactor&) = delete;
  CQuantityDocManagerReactor& operator=(const CQuantityDocManagerReactor&) = delete;

  bool IsAttached() const { return m_bAutoAttach; }
  void documentActivated(AcApDocument* doc) override;

 private:
  bool m_bAutoAttach;
};
