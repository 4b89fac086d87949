// The kit pack behind a top-bar button, installed into the running host and removed again: one
// manager per operation, for one specialty. An installation loads the pack's application files
// first and records the pack in the installed list only once they all loaded; a removal needs
// only the installed list, no network. After either the module's notifier tells its observers.
//
// Every operation answers by its result and, on failure, by a Chinese text in the caller's
// 260-character buffer (may be null).
#pragma once

#include <vector>

#include <win/Platform.h>

#include "InitAppInfo.h"
#include "SpecKitPackData.h"
#include "UnloadAppInfo.h"

class AFX_EXT_CLASS CKitPackManager {
 public:
  explicit CKitPackManager(LPCTSTR lpszSpecName);
  virtual ~CKitPackManager() = default;

  // Fetches the specialty's kit-pack catalogue (once per process, up to five tries) and reads it.
  // A catalogue whose address is neither HTTPS nor on the loopback host is refused before it is
  // fetched: nothing of it is unpacked or loaded. The fetch runs on a worker thread and the host's
  // thread waits for it at most the fetch time limit.
  bool Load(LPTSTR lpszError);

  // How long the host's thread waits for a catalogue (20 seconds unless set).
  static DWORD GetFetchTimeLimit();
  static void SetFetchTimeLimit(DWORD dwMilliseconds);
  // How long the host's thread waits for a pack's package (two minutes unless set).
  static DWORD GetDownloadTimeLimit();
  static void SetDownloadTimeLimit(DWORD dwMilliseconds);
  // Installs the catalogue pack of that name: downloads its package when it is not in the
  // download folder (or does not match its MD5), from a trusted address only and waiting at most
  // the download time limit, and takes it only when it verified; loads its application files,
  // records it in the installed list (written under the list's lock), adds its top-bar button
  // when missing and notifies. A file that does not load unloads the files this installation
  // loaded and leaves the list as it was; the text names the file and the reason.
  bool InstallKitPack(LPCTSTR lpszName, LPTSTR lpszError);
  // Unloads the recorded pack's application files and takes its button off the bar; the record
  // stays. Reads only the installed list.
  bool UninstallKitPack(LPCTSTR lpszName, LPTSTR lpszError);
  // Whether the pack of that name is installed in this host: recorded in the installed list
  // under the specialty, and every application module of it loaded. Reads no catalogue.
  bool IsKitPackInstalled(LPCTSTR lpszName) const;

  // Loads the application files in order, passing over those already loaded; pLoaded (may be
  // null) gets the names this call loaded. A ".lsp" file is queued on the command line after the
  // running command, never cancelling it.
  bool LoadAppFiles(const CInitAppInfo& info, LPTSTR lpszError, std::vector<CString>* pLoaded = nullptr);
  bool UnloadAppFiles(const CUnloadAppInfo& info, LPTSTR lpszError);

  const CString& GetSpecName() const { return m_strSpecName; }
  const CSpecKitPackData& GetKitPackData() const { return m_kitPackData; }

 private:
  static void UnloadNames(const std::vector<CString>& names);
  // Downloads and prepares the package of a catalogue pack; false with the text (also printed
  // on the command line).
  static bool DownloadPackage(CSpecKitPackNode& node, LPTSTR lpszError);

  CString m_strSpecName;
  CSpecKitPackData m_kitPackData;
  bool m_bLoaded = false;
};
