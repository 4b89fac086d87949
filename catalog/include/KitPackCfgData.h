// The installed kit packs, per specialty: KitPackCfg.xml of the platform
// folder. The host's menu application and the desktop client's panel both
// write it. A save takes the lock file beside the list ("KitPackCfg.xml.lock",
// shared by every process that changes it), reads the file again
// and keeps the records another process wrote, changed or removed since this
// list was loaded or saved (keyed by Id, this process's own changes winning),
// then replaces the file in one step. A list whose file exists but could not
// be read is not saved.
#pragma once

#include <win/Platform.h>

#include <set>
#include <utility>
#include <vector>

#include "CatalogResult.h"
#include "KitPackDefine.h"
#include "LocalKitPackNode.h"
#include "Singleton.h"

class AFX_EXT_CLASS CKitPackCfgData : public CSingleton<CKitPackCfgData> {
 public:
  CKitPackCfgData() = default;
  virtual ~CKitPackCfgData() = default;

  bool LoadFromFile(LPCTSTR lpszFileName, LPTSTR lpszError);
  bool Save(LPTSTR lpszError);

  // The file's folder + ImagePath + "\".
  CString GetImagePath() const;

  bool GetKitPackNode(int nId, CLocalKitPackNode& node) const;
  bool IsKitPackExist(int nId) const;
  bool RemoveKitPackNode(int nId);
  int GetKitPackNodes(LPCTSTR lpszSpecName, std::vector<CLocalKitPackNode>& nodes) const;
  int GetKitPackNodes(LPCTSTR lpszSpecName, LPCTSTR lpszTagName, std::vector<CLocalKitPackNode>& nodes) const;
  bool GetKitPackNode(LPCTSTR lpszSpecName, int nIndex, CLocalKitPackNode& node) const;
  bool GetKitPackNode(LPCTSTR lpszSpecName, LPCTSTR lpszName, CLocalKitPackNode& node) const;
  bool IsKitPackExist(LPCTSTR lpszSpecName, LPCTSTR lpszName) const;
  // A valid record whose name is not yet in the specialty; the specialty is
  // appended when missing.
  bool AddKitPackNode(LPCTSTR lpszSpecName, const CLocalKitPackNode& node);
  // Overwrites the valid record of the same name in the specialty.
  bool ReplaceKitPackNode(LPCTSTR lpszSpecName, const CLocalKitPackNode& node);
  bool RemoveKitPackNode(LPCTSTR lpszSpecName, LPCTSTR lpszName);
  // The install type of the specialty's first record (the name is not used).
  bool GetKitPackInstallType(LPCTSTR lpszSpecName, LPCTSTR lpszName, OV::InstallType& type) const;
  bool GetKitPackName(LPCTSTR lpszSpecName, int nIndex, CString& strName) const;
  bool GetKitPackIconLocalFile(LPCTSTR lpszSpecName, LPCTSTR lpszName, CString& strFile) const;
  bool GetKitPackIconLocalFile(LPCTSTR lpszSpecName, int nIndex, CString& strFile) const;

  // Called by every save of this process with the lock held, after the file was read back and
  // before the new copy is written (null: nothing). Tests widen that window with it, to show
  // that a writer in another process waits for the lock instead of slipping in between.
  static void SetSaveWindowHook(void (*pfnHook)());

 private:
  typedef std::pair<CString, std::vector<CLocalKitPackNode>> SpecEntry;

  bool GetKitPackNodeIndex(LPCTSTR lpszSpecName, int& nIndex) const;
  CCatalogResult ReadFile(LPCTSTR lpszFileName);
  CCatalogResult SaveCatalog();
  bool WriteFile() const;
  void MergeFromDisk(const CKitPackCfgData& disk);
  void ResetTracking();
  void NoteRemoved(int nId);
  void NoteChanged(int nId);

  CString m_strFileName;
  CString m_strName;
  CString m_strImagePath;
  std::vector<SpecEntry> m_specialties;

  // What this process changed since the last load or save, for the merge.
  bool m_bUnreadable = false;
  std::set<int> m_loadedIds;
  std::set<int> m_changedIds;
  std::set<int> m_removedIds;
};

// The one instance of the process lives in the library of the class.
extern template class CSingleton<CKitPackCfgData>;
