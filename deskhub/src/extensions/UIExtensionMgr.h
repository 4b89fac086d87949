#pragma once

#include "DeskhubApi.h"

#include "extensions/UIExtension.h"

#include <ui/WinUser.h>

#include <IUIExtension.h>

#include <win/Platform.h>

#include <vector>

// Loads the client's extensions, indexes their page windows, keeps the list of
// pages on display and releases everything. User-interface thread only.
class DESKHUB_API CUIExtensionMgr {
 public:
  CUIExtensionMgr() = default;
  virtual ~CUIExtensionMgr();
  CUIExtensionMgr(const CUIExtensionMgr&) = delete;
  CUIExtensionMgr& operator=(const CUIExtensionMgr&) = delete;

  // Releases what was loaded, then loads the built-in provider and every
  // library UISettings.ini lists that lies in the program's folder. Nothing at
  // all (with a message) when the list is empty or missing.
  virtual void LoadExtensions();

  // Where UISettings.ini and the libraries are looked for; by default the
  // install's system folder and the program's folder.
  void SetFolders(const CString& settingsDir, const CString& libraryDir);

  void AddExtension(const CString& keyName, IUIExtension* extension);
  // Every window object, then its extension, from the last record to the first.
  void ReleaseExtensions();
  void NotifySkinChanged(LPCWSTR skinName);

  int GetWindowCount() const;
  IUIExtensionWindow* GetWindowByIndex(int n, CString& keyName) const;
  // By page and library name, both without case; an empty key matches any
  // library. Library names compare by their title, so "X.dll", "X.so" and
  // "libX.so" name the same library.
  IUIExtensionWindow* FindWindow(LPCWSTR pageName, LPCWSTR keyName) const;

  void SetDisplayPages(LPCWSTR pageList);
  BOOL IsDisplayed(IUIExtensionWindow* window) const;
  const std::vector<IUIExtensionWindow*>& DisplayedPages() const { return m_vecDisplayed; }

  // Whether two library names name the same library (see FindWindow).
  static bool IsSameLibrary(const CString& a, const CString& b);
  // The library file name the suite's page lists use for a title.
  static CString LibraryKey(LPCWSTR title);

 private:
  CString SettingsDir() const;
  CString LibraryDir() const;

  CArray<CUIExtension*, CUIExtension*> m_arrExtensions;
  std::vector<IUIExtensionWindow*> m_vecDisplayed;
  CString m_strSettingsDir;
  CString m_strLibraryDir;
};

// Loads one library and calls its factory; null (the library freed again)
// when it has no factory or the factory gives nothing.
DESKHUB_API IUIExtension* LoadUIExtensionInterface(LPCWSTR path);
