#pragma once

#include <IUIExtension.h>

#include <win/Platform.h>

// One loaded extension: its key (the library's file name as found, or the
// program's for the built-in provider), the extension object and the window
// objects it handed out, element i for index i. Everything is owned.
struct CUIExtension {
  CString m_strKeyName;
  IUIExtension* m_pExtension = nullptr;
  CArray<IUIExtensionWindow*, IUIExtensionWindow*> m_arrWindows;
};
