/*
 * While an object lives, the active keyboard layout is the one named by 2052 in hex ("804");
 * destruction reactivates the layout saved at construction.
 */
#include "LanguageAssis.h"

CLanguageAssis::CLanguageAssis() {
  TCHAR name[KL_NAMELENGTH] = {0};
  GetKeyboardLayoutName(name);
  m_strOldLayout = name;
  CString chinese;
  chinese.Format(_T("%x"), 2052);
  LoadKeyboardLayout(chinese, KLF_ACTIVATE);
}

CLanguageAssis::~CLanguageAssis() { RestoreEnvionment(); }

void CLanguageAssis::RestoreEnvionment() { LoadKeyboardLayout(m_strOldLayout, KLF_ACTIVATE); }
