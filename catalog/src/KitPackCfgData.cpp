/*
 * Keeps the installed kit-pack list: named specialties in file order, each with its local kit-pack
 * records, stored in one XML file with a SettingInfo root. It also tracks, by record id, which
 * records were present at the last load or save, and which ones this process changed or removed.
 * Save takes the list's lock file, reads the file back, merges the other writers' records with
 * this process's changes, writes the result and makes it the new baseline. That way processes
 * saving in turn do not drop each other's edits.
 */
#include "KitPackCfgData.h"

#include <xml/XTPPropExchangeSection.h>
#include <xml/XTPPropExchangeXMLNode.h>

#include "CatalogXmlUtils.h"
#include "FileUtils.h"
#include "KitPackCfgLock.h"

namespace {

void (*g_saveWindowHook)() = nullptr;

}  // namespace

// The specialties are cleared first, so a failed open leaves them empty while the name and image
// path keep their old values.
CCatalogResult CKitPackCfgData::ReadFile(LPCTSTR lpszFileName) {
  m_specialties.clear();
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"SettingInfo");
  CString cannotLoad;
  cannotLoad.Format(L"加载工具集合 %s 文件出错！", lpszFileName);
  const CCatalogResult opened = CatalogXmlUtils::OpenCatalog(px, lpszFileName, cannotLoad);
  if (!opened) return opened;
  PX_String(&px, L"Name", m_strName);
  PX_String(&px, L"ImagePath", m_strImagePath);
  CXTPPropExchangeEnumeratorPtr pSpecs(px.GetEnumerator(L"Specialty"));
  POSITION pos = pSpecs->GetPosition();
  while (pos) {
    CXTPPropExchangeSection secSpec(pSpecs->GetNext(pos));
    SpecEntry entry;
    PX_String(secSpec, L"Name", entry.first);
    CXTPPropExchangeEnumeratorPtr pPacks(secSpec->GetEnumerator(L"KitPack"));
    POSITION posPack = pPacks->GetPosition();
    while (posPack) {
      CXTPPropExchangeSection secPack(pPacks->GetNext(posPack));
      CLocalKitPackNode node;
      node.ExchangeMembers(secPack, TRUE);
      entry.second.push_back(node);
    }
    m_specialties.push_back(entry);
  }
  return CCatalogResult();
}

bool CKitPackCfgData::LoadFromFile(LPCTSTR lpszFileName, LPTSTR lpszError) {
  m_strFileName = lpszFileName;
  const CCatalogResult read = ReadFile(lpszFileName);
  if (!read) m_specialties.clear();
  // A file that is there but unreadable must not be overwritten by a save.
  m_bUnreadable = !read && FileUtils::IsExist(lpszFileName);
  // Everything just read becomes the baseline: these ids are loaded, and nothing is changed or
  // removed.
  ResetTracking();
  return read.Report(lpszError);
}

void CKitPackCfgData::ResetTracking() {
  m_loadedIds.clear();
  m_changedIds.clear();
  m_removedIds.clear();
  // Only ids of zero or more are recorded, so a merge never removes, replaces or adds a record
  // with a negative id.
  for (const SpecEntry& entry : m_specialties)
    for (const CLocalKitPackNode& node : entry.second)
      if (node.GetId() >= 0) m_loadedIds.insert(node.GetId());
}

// Noting a removal and noting a change cancel each other, so the last action on an id decides how
// a merge treats it.
void CKitPackCfgData::NoteRemoved(int nId) {
  if (nId < 0) return;
  m_removedIds.insert(nId);
  m_changedIds.erase(nId);
}

void CKitPackCfgData::NoteChanged(int nId) {
  if (nId < 0) return;
  m_changedIds.insert(nId);
  m_removedIds.erase(nId);
}

// Folds the file's current content, given in disk, into this list. Take each disk record with an
// id of zero or more that this process neither changed nor removed. It overwrites the local record
// with that id, or else it is appended to the specialty of the same name, which is created at the
// end if needed. Example: loaded ids are 1, 2 and 3; here 2 was changed and 3 removed; disk holds
// 1, 2 and 3 edited elsewhere, plus a new 4. The result takes disk's 1, keeps the local 2, leaves
// out 3 and appends 4.
void CKitPackCfgData::MergeFromDisk(const CKitPackCfgData& disk) {
  std::set<int> diskIds;
  for (const SpecEntry& diskEntry : disk.m_specialties) {
    for (const CLocalKitPackNode& diskNode : diskEntry.second) {
      const int nId = diskNode.GetId();
      if (nId < 0) continue;
      diskIds.insert(nId);
      if (m_changedIds.count(nId) || m_removedIds.count(nId)) continue;  // this process's change wins
      bool bFound = false;
      for (SpecEntry& entry : m_specialties) {
        for (CLocalKitPackNode& node : entry.second) {
          if (node.GetId() == nId) {
            node = diskNode;  // the other process's version of the record
            bFound = true;
            break;
          }
        }
        if (bFound) break;
      }
      if (bFound) continue;
      int nSpec;
      if (!GetKitPackNodeIndex(diskEntry.first, nSpec)) {
        m_specialties.push_back(SpecEntry(diskEntry.first, {}));
        nSpec = static_cast<int>(m_specialties.size()) - 1;
      }
      m_specialties[nSpec].second.push_back(diskNode);
    }
  }
  // Records this process knew and left alone, which the other process removed.
  for (SpecEntry& entry : m_specialties) {
    auto& nodes = entry.second;
    for (auto it = nodes.begin(); it != nodes.end();) {
      const int nId = it->GetId();
      // A record added here is not in m_loadedIds, and one taken from disk above is in diskIds, so
      // neither is dropped. In the example, if disk lacked 1, the local 1 would go.
      if (nId >= 0 && m_loadedIds.count(nId) && !m_changedIds.count(nId) && !diskIds.count(nId))
        it = nodes.erase(it);
      else
        ++it;
    }
  }
  // Specialties another process added keep their place at the end.
  for (const SpecEntry& diskEntry : disk.m_specialties) {
    int nSpec;
    // This catches specialties that hold no records on disk, which the record loop above never
    // creates.
    if (!GetKitPackNodeIndex(diskEntry.first, nSpec)) m_specialties.push_back(SpecEntry(diskEntry.first, {}));
  }
}

// Name strings and records are copied before writing because the exchange calls take non-const
// arguments even when storing.
bool CKitPackCfgData::WriteFile() const {
  CXTPPropExchangeXMLNode px(FALSE, nullptr, L"SettingInfo");
  if (!CatalogXmlUtils::PrepareForWrite(px)) return false;
  CString strName = m_strName, strImagePath = m_strImagePath;
  PX_String(&px, L"Name", strName);
  PX_String(&px, L"ImagePath", strImagePath);
  CXTPPropExchangeEnumeratorPtr pSpecs(px.GetEnumerator(L"Specialty"));
  POSITION pos = pSpecs->GetPosition(static_cast<DWORD>(m_specialties.size()));
  for (const SpecEntry& entry : m_specialties) {
    CXTPPropExchangeSection secSpec(pSpecs->GetNext(pos));
    CString strSpec = entry.first;
    PX_String(secSpec, L"Name", strSpec);
    // A specialty with no records is written with its name only.
    if (entry.second.empty()) continue;
    CXTPPropExchangeEnumeratorPtr pPacks(secSpec->GetEnumerator(L"KitPack"));
    POSITION posPack = pPacks->GetPosition(static_cast<DWORD>(entry.second.size()));
    for (const CLocalKitPackNode& node : entry.second) {
      CXTPPropExchangeSection secPack(pPacks->GetNext(posPack));
      CLocalKitPackNode copy(node);
      copy.ExchangeMembers(secPack, FALSE);
    }
  }
  return px.SaveToFile(m_strFileName, TRUE) != FALSE;
}

void CKitPackCfgData::SetSaveWindowHook(void (*pfnHook)()) { g_saveWindowHook = pfnHook; }

bool CKitPackCfgData::Save(LPTSTR lpszError) { return SaveCatalog().Report(lpszError); }

// Refuses to save when there is no file name, or when the last load found the file but could not
// read it, so those records are not lost.
CCatalogResult CKitPackCfgData::SaveCatalog() {
  using Kind = CCatalogResult::Kind;
  if (m_strFileName.IsEmpty()) return CCatalogResult::Error(Kind::Failed, L"XML文件的名称不能为空！");
  const auto unreadable = [this] {
    return CCatalogResult::Error(Kind::Failed, L"文件 %s 未能正确加载，为免覆盖其中的记录，不能保存。",
                                 m_strFileName.GetString());
  };
  if (m_bUnreadable) return unreadable();
  // Every program that changes the list takes the lock file beside it around reading the
  // list back and renaming the new copy into place.
  CKitPackCfgLock lock(m_strFileName);
  if (!lock.IsLocked()) return CCatalogResult::Error(Kind::Failed, lock.GetError());
  // The file is read back under the lock so records another process saved since this one loaded
  // are merged in rather than overwritten. If the file exists but cannot be read, nothing is
  // written.
  if (FileUtils::IsExist(m_strFileName)) {
    CKitPackCfgData disk;
    if (!disk.ReadFile(m_strFileName)) return unreadable();
    MergeFromDisk(disk);
  }
  // The hook set by SetSaveWindowHook runs with the lock held, after the merge and before the
  // write.
  if (g_saveWindowHook) g_saveWindowHook();
  // On a failed write the tracking is kept, so a later save merges this process's changes again.
  if (!WriteFile()) return CCatalogResult::Error(Kind::Failed);
  // Resetting after the write makes the merged result the baseline for the next save.
  ResetTracking();
  return CCatalogResult();
}

// Joins the list file's folder, as FileUtils::GetFilePath gives it, with ImagePath, and adds a
// trailing backslash.
CString CKitPackCfgData::GetImagePath() const {
  CString strPath;
  strPath.Format(L"%s%s\\", FileUtils::GetFilePath(m_strFileName).GetString(), m_strImagePath.GetString());
  return strPath;
}

// Matches specialty names without regard to case and returns the first match; nIndex is left
// untouched when none matches.
bool CKitPackCfgData::GetKitPackNodeIndex(LPCTSTR lpszSpecName, int& nIndex) const {
  for (size_t i = 0; i < m_specialties.size(); ++i) {
    if (m_specialties[i].first.CompareNoCase(lpszSpecName) == 0) {
      nIndex = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// Searches every specialty and returns the first record with the id.
bool CKitPackCfgData::GetKitPackNode(int nId, CLocalKitPackNode& node) const {
  for (const SpecEntry& entry : m_specialties) {
    for (const CLocalKitPackNode& item : entry.second) {
      if (item.GetId() == nId) {
        node = item;
        return true;
      }
    }
  }
  return false;
}

bool CKitPackCfgData::IsKitPackExist(int nId) const {
  CLocalKitPackNode node;
  return GetKitPackNode(nId, node);
}

// Removes only the first record with the id, and notes it so a merge does not bring it back from
// disk.
bool CKitPackCfgData::RemoveKitPackNode(int nId) {
  for (SpecEntry& entry : m_specialties) {
    for (auto it = entry.second.begin(); it != entry.second.end(); ++it) {
      if (it->GetId() == nId) {
        entry.second.erase(it);
        NoteRemoved(nId);
        return true;
      }
    }
  }
  return false;
}

int CKitPackCfgData::GetKitPackNodes(LPCTSTR lpszSpecName, std::vector<CLocalKitPackNode>& nodes) const {
  nodes.clear();
  int nSpec;
  if (!GetKitPackNodeIndex(lpszSpecName, nSpec)) return 0;
  nodes = m_specialties[nSpec].second;
  return static_cast<int>(nodes.size());
}

// Keeps the specialty's records that carry a tag named lpszTagName, matched without regard to
// case.
int CKitPackCfgData::GetKitPackNodes(LPCTSTR lpszSpecName, LPCTSTR lpszTagName,
                                     std::vector<CLocalKitPackNode>& nodes) const {
  nodes.clear();
  int nSpec;
  if (!GetKitPackNodeIndex(lpszSpecName, nSpec)) return 0;
  for (const CLocalKitPackNode& node : m_specialties[nSpec].second) {
    CTagItem tag;
    if (node.FindTagItem(lpszTagName, tag) >= 0) nodes.push_back(node);
  }
  return static_cast<int>(nodes.size());
}

bool CKitPackCfgData::GetKitPackNode(LPCTSTR lpszSpecName, int nIndex, CLocalKitPackNode& node) const {
  int nSpec;
  if (!GetKitPackNodeIndex(lpszSpecName, nSpec)) return false;
  const auto& nodes = m_specialties[nSpec].second;
  if (nIndex < 0 || nIndex >= static_cast<int>(nodes.size())) return false;
  node = nodes[nIndex];
  return true;
}

bool CKitPackCfgData::GetKitPackNode(LPCTSTR lpszSpecName, LPCTSTR lpszName, CLocalKitPackNode& node) const {
  int nSpec;
  if (!GetKitPackNodeIndex(lpszSpecName, nSpec)) return false;
  for (const CLocalKitPackNode& item : m_specialties[nSpec].second) {
    if (item.GetName().CompareNoCase(lpszName) == 0) {
      node = item;
      return true;
    }
  }
  return false;
}

bool CKitPackCfgData::IsKitPackExist(LPCTSTR lpszSpecName, LPCTSTR lpszName) const {
  CLocalKitPackNode node;
  return GetKitPackNode(lpszSpecName, lpszName, node);
}

// Rejects a record that is not valid, or whose name is already in the specialty ignoring case. A
// missing specialty is created at the end.
bool CKitPackCfgData::AddKitPackNode(LPCTSTR lpszSpecName, const CLocalKitPackNode& node) {
  if (!node.IsValid() || IsKitPackExist(lpszSpecName, node.GetName())) return false;
  int nSpec;
  if (!GetKitPackNodeIndex(lpszSpecName, nSpec)) {
    m_specialties.push_back(SpecEntry(lpszSpecName, {}));
    nSpec = static_cast<int>(m_specialties.size()) - 1;
  }
  m_specialties[nSpec].second.push_back(node);
  NoteChanged(node.GetId());
  return true;
}

bool CKitPackCfgData::ReplaceKitPackNode(LPCTSTR lpszSpecName, const CLocalKitPackNode& node) {
  if (!node.IsValid()) return false;
  int nSpec;
  if (!GetKitPackNodeIndex(lpszSpecName, nSpec)) return false;
  for (CLocalKitPackNode& item : m_specialties[nSpec].second) {
    if (item.GetName().CompareNoCase(node.GetName()) == 0) {
      // When the id changes, the old id is noted as removed. Otherwise a merge would find the old
      // record on disk, fail to find it here and append it back.
      if (item.GetId() != node.GetId()) NoteRemoved(item.GetId());
      item = node;
      NoteChanged(node.GetId());
      return true;
    }
  }
  return false;
}

bool CKitPackCfgData::RemoveKitPackNode(LPCTSTR lpszSpecName, LPCTSTR lpszName) {
  int nSpec;
  if (!GetKitPackNodeIndex(lpszSpecName, nSpec)) return false;
  auto& nodes = m_specialties[nSpec].second;
  for (auto it = nodes.begin(); it != nodes.end(); ++it) {
    if (it->GetName().CompareNoCase(lpszName) == 0) {
      // Noted before the erase, because the erase ends the iterator's life.
      NoteRemoved(it->GetId());
      nodes.erase(it);
      return true;
    }
  }
  return false;
}

// Gives the install type of the specialty's first record; an unknown or empty specialty gives
// false and leaves type untouched.
bool CKitPackCfgData::GetKitPackInstallType(LPCTSTR lpszSpecName, LPCTSTR, OV::InstallType& type) const {
  int nSpec;
  if (!GetKitPackNodeIndex(lpszSpecName, nSpec) || m_specialties[nSpec].second.empty()) return false;
  type = m_specialties[nSpec].second.front().GetInstallType();
  return true;
}

bool CKitPackCfgData::GetKitPackName(LPCTSTR lpszSpecName, int nIndex, CString& strName) const {
  CLocalKitPackNode node;
  if (!GetKitPackNode(lpszSpecName, nIndex, node)) return false;
  strName = node.GetName();
  return true;
}

bool CKitPackCfgData::GetKitPackIconLocalFile(LPCTSTR lpszSpecName, LPCTSTR lpszName, CString& strFile) const {
  CLocalKitPackNode node;
  if (!GetKitPackNode(lpszSpecName, lpszName, node)) return false;
  strFile = node.GetIconLocalFile(GetImagePath());
  return true;
}

bool CKitPackCfgData::GetKitPackIconLocalFile(LPCTSTR lpszSpecName, int nIndex, CString& strFile) const {
  CLocalKitPackNode node;
  if (!GetKitPackNode(lpszSpecName, nIndex, node)) return false;
  strFile = node.GetIconLocalFile(GetImagePath());
  return true;
}

// Explicitly instantiates the singleton template for this type in this source file.
template class CSingleton<CKitPackCfgData>;
