// The top tool bar catalogue (TopToolbar.xml and one menu file per button):
// the active buttons in bar order with their specialty and menus, and the
// buttons the user has closed. One instance per process.
#pragma once
#include "CatalogApi.h"

#include <atomic>
#include <vector>

#include <win/Platform.h>

#include "CatalogResult.h"
#include "Singleton.h"
#include "TopButtonNode.h"
#include "TopMenuNode.h"

class CATALOG_API CTopToolbarData : public CSingleton<CTopToolbarData> {
 public:
  struct tagDOWNLOADINFO {
    CString strURL;
    CString strLocalFile;
  };
  using DownloadBatch = std::vector<tagDOWNLOADINFO>;

  // The icon downloads gathered by the last icon request.
  static std::vector<tagDOWNLOADINFO> s_vecDownloadInfo;

  CTopToolbarData() = default;
  virtual ~CTopToolbarData() = default;

  // Loads TopToolbar.xml and the menu file of every active button. A button
  // whose menu file cannot be loaded is left out; a menu file whose menus nest
  // too deep fails the whole load.
  bool LoadFromFile(LPCTSTR pszFileName, LPTSTR pszError);

  // The folder of the loaded file, with its closing backslash.
  CString GetXmlFilePath() const;
  // The icon folder, with its closing backslash.
  CString GetImagePath() const;
  CString GetToolbarName() const { return m_strToolbarName; }

  int GetButtonNodeCount() const { return static_cast<int>(m_vecButtons.size()); }
  bool GetButtonName(int nIndex, CString& name) const;
  bool GetButtonIconId(int nIndex, CString& icon) const;
  bool GetButtonToolTips(int nIndex, CString& tips) const;
  bool GetButtonSpecName(int nIndex, CString& specName) const;
  bool GetButtonIndex(const CString& name, int& nIndex) const;
  bool GetButtonNode(int nIndex, CTopButtonNode& node) const;
  bool GetButtonNode(const CString& name, CTopButtonNode& node) const;
  bool GetButtonNode(int nIndex, std::vector<CTopMenuNode>& menus) const;
  bool GetButtonNode(const CString& name, std::vector<CTopMenuNode>& menus) const;
  int GetMenuNodeCount(int nIndex) const;
  bool GetButtonEnableClose(int nIndex, bool& bEnable) const;
  bool GetButtonShowSideToolbar(int nIndex, bool& bShow) const;
  bool SetButtonEnableClose(int nIndex, bool bEnable);
  bool SetButtonShowSideToolbar(int nIndex, bool bShow);
  bool IsRemoved(const CString& name) const;
  // The first item with that text in the button's menu tree, depth first.
  bool GetMenuNode(const CString& buttonName, const CString& text, CTopMenuNode& node) const;

  // Each of these saves the catalogue and loads it again.
  bool AddButtonNode(const CTopButtonNode& node, LPTSTR pszError);
  bool RemoveButtonNode(int nIndex, LPTSTR pszError);
  bool RemoveButtonNode(const CString& name, LPTSTR pszError);
  bool RestoreButtonNode(const CString& name, LPTSTR pszError);

  // Downloads the missing icons of a button and its menu items on worker
  // threads (one per tenth of the downloads) and waits for them all.
  bool AsyncDownloadIconFiles(int nIndex, LPTSTR pszError);
  bool AsyncDownloadIconFiles(const CString& name, LPTSTR pszError);

  // Splits downloads into the workers' batches: a tenth of them each (at
  // least one), the rest in a last, smaller batch.
  static void SplitIntoBatches(const std::vector<tagDOWNLOADINFO>& downloads, std::vector<DownloadBatch>& batches);

 private:
  struct ButtonEntry {
    CTopButtonNode button;
    CString strSpecName;
    std::vector<CTopMenuNode> menus;
  };

  CCatalogResult ReadCatalog(LPCTSTR pszFileName);
  CCatalogResult WriteCatalog(LPCTSTR pszFileName);
  CCatalogResult SaveAndReload();
  // tooDeep tells a menu file refused for nesting its menus too deep.
  bool LoadMenuDatas(const CString& fileName, ButtonEntry& entry, bool& tooDeep) const;
  // Reads the items of one menu level (1 for the button's own menu) and, below them, theirs;
  // false when the menus nest deeper than the catalogue allows.
  static bool AddItemsToMenuNode(CXTPPropExchange* pPX, CTopMenuNode& parent, int depth);
  static void AppendDownloadInfoToVec(const std::vector<CTopMenuNode>& menus, std::vector<tagDOWNLOADINFO>& list);
  static void AddDownload(const CString& url, const CString& localFile, std::vector<tagDOWNLOADINFO>& list);
  // A worker's downloads; failed counts those that failed.
  static void FunDownloadIcons(DownloadBatch batch, std::atomic<int>* failed);
  const ButtonEntry* FindActive(const CString& name) const;

  CString m_strFileName;
  CString m_strToolbarName;
  CString m_strImagePath;
  std::vector<ButtonEntry> m_vecButtons;
  std::vector<ButtonEntry> m_vecRemoved;
  bool m_bLoaded = false;
};

// The one instance of the process lives in the library of the class.
extern template class CSingleton<CTopToolbarData>;
