// The programs installed on this machine, from the uninstall key, and the
// version test of an installer kit pack.
#pragma once
#include "CatalogApi.h"

#include <vector>

#include <win/Platform.h>

#include "InstallInfoItem.h"

class CATALOG_API CInstallInfoReader {
 public:
  struct tagVERSIONNUMBER {
    int nNum1 = 0;
    int nNum2 = 0;
    int nNum3 = 0;
    int nNum4 = 0;
  };

  explicit CInstallInfoReader(bool bReadNow = false);
  virtual ~CInstallInfoReader() = default;
  CInstallInfoReader(const CInstallInfoReader&) = default;
  CInstallInfoReader& operator=(const CInstallInfoReader&) = default;

  // Reads every entry that has a display name, in the registry's order.
  // FALSE when the uninstall key cannot be opened. The buffer is not written.
  bool Init(LPTSTR pszError = nullptr);

  bool GetItemByKeyName(const CString& name, CInstallInfoItem& item) const;
  bool GetItemByDisplayName(const CString& name, CInstallInfoItem& item) const;
  bool IsItemExist(const CString& keyName) const;
  // Whether the version is newer than the installed DisplayVersion of that key.
  bool IsNeedUpdate(const CString& keyName, const CString& version) const;

  // The first four numbers of a dotted version; missing ones are 0.
  static bool GetVerNumberInfo(const CString& version, tagVERSIONNUMBER& number);

  const std::vector<CInstallInfoItem>& GetItems() const { return m_vecItems; }

 private:
  std::vector<CInstallInfoItem> m_vecItems;
};
