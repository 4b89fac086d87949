// Switches the keyboard layout to Chinese (PRC) for its lifetime.
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS CLanguageAssis {
 public:
  CLanguageAssis();
  CLanguageAssis(const CLanguageAssis& other) = default;
  CLanguageAssis& operator=(const CLanguageAssis& other) = default;
  virtual ~CLanguageAssis();

  // Activates the layout that was active when the object was made.
  void RestoreEnvionment();

 private:
  CString m_strOldLayout;
};
