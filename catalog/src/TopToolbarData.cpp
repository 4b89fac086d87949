/*
 * Keeps the top toolbar's catalogue in memory: active buttons, each with the menu tree read from
 * its own menu file, and buttons marked removed, kept so they can be written back and restored.
 * ReadCatalog fills both lists and sets m_bLoaded, and WriteCatalog refuses to run until a read
 * has succeeded. Every add, remove or restore ends in SaveAndReload, which writes the file and
 * reads it straight back. Icon downloads for one button are gathered into a static list, split
 * into batches and run on worker threads that the call joins before returning.
 */
#include "TopToolbarData.h"

#include <atomic>
#include <thread>

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "DebugUtils.h"
#include "FileUtils.h"
#include "InternetStateQuery.h"
#include "InternetUtils.h"

using namespace CatalogXmlUtils;

// Shared by all instances; it holds the download list of the latest AsyncDownloadIconFiles call
// and is cleared at that call's start.
std::vector<CTopToolbarData::tagDOWNLOADINFO> CTopToolbarData::s_vecDownloadInfo;

namespace {
// Root element name used for the catalogue file and for each button's menu file alike.
const wchar_t kRoot[] = L"SettingInfo";
// Menus deeper than this are refused: each level is read by a call of its own.
constexpr int kMaxMenuDepth = 32;
}  // namespace

// ---- loading and saving -------------------------------------------------

bool CTopToolbarData::LoadFromFile(LPCTSTR pszFileName, LPTSTR pszError) {
  return ReadCatalog(pszFileName).Report(pszError);
}

CCatalogResult CTopToolbarData::ReadCatalog(LPCTSTR pszFileName) {
  // State is reset before opening, so a failed read leaves m_bLoaded false and WriteCatalog will
  // refuse to overwrite the file.
  m_vecRemoved.clear();
  m_strToolbarName.Empty();
  m_strImagePath.Empty();
  m_bLoaded = false;
  m_strFileName = pszFileName ? pszFileName : L"";

  CXTPPropExchangeXMLNode px(TRUE, nullptr, kRoot);
  const CCatalogResult opened = OpenCatalog(px, m_strFileName, L"加载顶部工具条Xml文件出错！");
  if (!opened) {
    // Buttons from an earlier load are dropped on failure; the removed list was already cleared
    // above.
    m_vecButtons.clear();
    return opened;
  }
  ExchangeText(&px, L"ToolbarName", m_strToolbarName);
  ExchangeText(&px, L"ImagePath", m_strImagePath);

  // The buttons held before are read over in place, so that a reload reuses
  // their storage; the first `count` are the buttons loaded so far.
  size_t count = 0;
  const CString folder = GetXmlFilePath();
  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"MenuClass"));
  for (POSITION pos = pEnum->GetPosition(); pos;) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    // Slots past the old size are added one at a time, so the vector grows only when this file has
    // more buttons than the last load.
    if (count == m_vecButtons.size()) m_vecButtons.emplace_back();
    ButtonEntry& entry = m_vecButtons[count];
    entry.button.ExchangeMembers(sec, 1);
    CString removed;
    PX_String(sec, L"Removed", removed);
    // Any non-empty value other than "0" marks the button removed; it is copied to the removed
    // list with no spec name and no menus, and its slot is read over by the next button because
    // count does not advance.
    if (!removed.IsEmpty() && removed != L"0") {
      m_vecRemoved.push_back(ButtonEntry{entry.button, CString(), {}});
      continue;
    }
    // A menu file named outside the catalogue's folder is treated as one
    // that cannot be loaded.
    if (!CatalogUtils::IsSafeRelativeName(entry.button.m_strXmlFile)) continue;
    bool tooDeep = false;
    // Only a button whose menu file loads keeps its slot; one whose file cannot be opened is read
    // over by the next button and so drops out of the active list.
    if (LoadMenuDatas(folder + entry.button.m_strXmlFile, entry, tooDeep)) ++count;
    if (tooDeep) {
      const CCatalogResult refused =
          CCatalogResult::Error(CCatalogResult::Kind::Failed, L"菜单文件 %s 的菜单超过 %d 层,加载顶部工具条失败.",
                                entry.button.m_strXmlFile.GetString(), kMaxMenuDepth);
      // A too-deep menu fails the whole load, leaving both lists empty and m_bLoaded false.
      m_vecButtons.clear();
      m_vecRemoved.clear();
      return refused;
    }
  }
  // Cuts off slots left from a longer earlier load; for example 5 old slots and 3 loaded buttons
  // leave 3.
  m_vecButtons.erase(m_vecButtons.begin() + static_cast<std::ptrdiff_t>(count), m_vecButtons.end());
  m_bLoaded = true;
  return CCatalogResult();
}

bool CTopToolbarData::LoadMenuDatas(const CString& fileName, ButtonEntry& entry, bool& tooDeep) const {
  CXTPPropExchangeXMLNode px(TRUE, nullptr, kRoot);
  // On a failed open, entry.menus is left as it was; the caller then reuses the slot.
  if (OpenForRead(px, fileName) != OpenResult::Ok) return false;
  ExchangeRecordText(&px, L"SpecName", entry.strSpecName);
  // A menu file without MenuInfo is a valid button with no menus.
  if (!px.IsSectionExists(L"MenuInfo")) {
    entry.menus.clear();
    return true;
  }
  CXTPPropExchangeSection menuInfo(px.GetSection(L"MenuInfo"));
  CTopMenuNode top;
  // The button's old menu vector is lent to a scratch root so AddItemsToMenuNode can read over it,
  // then swapped back into the entry.
  top.m_vecChildNodes.swap(entry.menus);  // read over in place
  tooDeep = !AddItemsToMenuNode(menuInfo, top, 1);
  entry.menus.swap(top.m_vecChildNodes);
  // A partly read tree is discarded, so a refused button never carries half its menus.
  if (tooDeep) entry.menus.clear();
  return !tooDeep;
}

bool CTopToolbarData::AddItemsToMenuNode(CXTPPropExchange* pPX, CTopMenuNode& parent, int depth) {
  std::vector<CTopMenuNode>& items = parent.m_vecChildNodes;
  size_t count = 0;
  // Items at level n are read by the call with depth n, starting at 1 for MenuInfo's children, so
  // level 32 is accepted and a MenuItem at level 33 makes the load fail; a leaf item never reaches
  // the depth test.
  if (pPX->IsSectionExists(L"MenuItem")) {  // most items have no sub-items
    if (depth > kMaxMenuDepth) return false;
    CXTPPropExchangeEnumeratorPtr pEnum(pPX->GetEnumerator(L"MenuItem"));
    // count advances after each item's body, so after the loop it equals the number of items read.
    for (POSITION pos = pEnum->GetPosition(); pos; ++count) {
      CXTPPropExchangeSection sec(pEnum->GetNext(pos));
      // The items held before are read over in place, reusing their text
      // buffers.
      if (count == items.size()) items.emplace_back();
      CTopMenuNode& node = items[count];
      if (count + 1 < items.size()) {
        // The texts of the next item are read over next: asked for now, they
        // arrive from memory while this item is read.
        const CTopMenuNode& next = items[count + 1];
        // The second argument 1 asks for the lines to be fetched for writing, as the buffers are
        // about to be overwritten.
        __builtin_prefetch(next.m_strText.GetString(), 1);
        __builtin_prefetch(next.m_strCommand.GetString(), 1);
        __builtin_prefetch(next.m_strIconURL.GetString(), 1);
        __builtin_prefetch(next.m_strIcon.GetString(), 1);
        __builtin_prefetch(next.m_strToolTips.GetString(), 1);
      }
      ExchangeRecordText(sec, L"Text", node.m_strText);
      ExchangeRecordText(sec, L"Command", node.m_strCommand);
      ExchangeRecordText(sec, L"IconURL", node.m_strIconURL);
      ExchangeRecordText(sec, L"Icon", node.m_strIcon);
      ExchangeRecordText(sec, L"ToolTips", node.m_strToolTips);
      // A refusal deeper down returns at once without trimming; the caller discards the whole
      // tree.
      if (!AddItemsToMenuNode(sec, node, depth + 1)) return false;
    }
  }
  // Also empties the item's children when it has no MenuItem elements, so sub-items left from an
  // earlier load disappear.
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(count), items.end());
  return true;
}

CCatalogResult CTopToolbarData::WriteCatalog(LPCTSTR pszFileName) {
  using Kind = CCatalogResult::Kind;
  // The name is recorded even when the write is refused below.
  m_strFileName = pszFileName ? pszFileName : L"";
  if (!m_bLoaded) {
    // Writing now would replace the catalogue with what little is in memory.
    return CCatalogResult::Error(Kind::Failed, L"顶部工具条Xml文件未能加载，为避免覆盖原文件，拒绝保存！");
  }
  CXTPPropExchangeXMLNode px(FALSE, nullptr, kRoot);
  if (!PrepareForWrite(px)) return CCatalogResult::Error(Kind::Failed, kWrongRootText);
  ExchangeText(&px, L"ToolbarName", m_strToolbarName);
  ExchangeText(&px, L"ImagePath", m_strImagePath);
  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"MenuClass"));
  // The section count is given up front: active buttons first, then removed ones, in that order.
  POSITION pos = pEnum->GetPosition(static_cast<DWORD>(m_vecButtons.size() + m_vecRemoved.size()));
  for (ButtonEntry& entry : m_vecButtons) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    entry.button.ExchangeMembers(sec, 0);
  }
  for (ButtonEntry& entry : m_vecRemoved) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    entry.button.ExchangeMembers(sec, 0);
    // Removed buttons are written with Removed="1", which ReadCatalog reads back into
    // m_vecRemoved; their menus are not written here.
    CString removed = L"1";
    PX_String(sec, L"Removed", removed);
  }
  if (!px.SaveToFile(m_strFileName)) return CCatalogResult::Error(Kind::Failed);
  return CCatalogResult();
}

CCatalogResult CTopToolbarData::SaveAndReload() {
  // Copied first, since WriteCatalog and ReadCatalog both reassign m_strFileName from the pointer
  // they receive.
  const CString file = m_strFileName;
  const CCatalogResult saved = WriteCatalog(file);
  if (!saved) return saved;
  // The reload rebuilds both lists from the written file and reads each button's menu file again,
  // so an added button gets its menus only here.
  return ReadCatalog(file);
}

// ---- queries ------------------------------------------------------------

CString CTopToolbarData::GetXmlFilePath() const {
  // Empty when no file name has been given, so paths built on it become relative.
  return m_strFileName.IsEmpty() ? CString() : FileUtils::GetFilePath(m_strFileName);
}

CString CTopToolbarData::GetImagePath() const {
  CString path;
  // Catalogue folder, then ImagePath, then a trailing backslash, so an icon name can be appended
  // directly.
  path.Format(L"%s%s\\", GetXmlFilePath().GetString(), m_strImagePath.GetString());
  return path;
}

// First active button whose name matches case-insensitively; removed buttons are never found here.
const CTopToolbarData::ButtonEntry* CTopToolbarData::FindActive(const CString& name) const {
  for (const ButtonEntry& e : m_vecButtons)
    if (e.button.m_strName.CompareNoCase(name) == 0) return &e;
  return nullptr;
}

bool CTopToolbarData::GetButtonName(int nIndex, CString& name) const {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return false;
  name = m_vecButtons[nIndex].button.m_strName;
  return true;
}

bool CTopToolbarData::GetButtonIconId(int nIndex, CString& icon) const {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return false;
  icon = m_vecButtons[nIndex].button.m_strIcon;
  return true;
}

bool CTopToolbarData::GetButtonToolTips(int nIndex, CString& tips) const {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return false;
  tips = m_vecButtons[nIndex].button.m_strToolTips;
  return true;
}

bool CTopToolbarData::GetButtonSpecName(int nIndex, CString& specName) const {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return false;
  // An empty spec name counts as absent, so the call fails rather than hand back an empty string.
  if (m_vecButtons[nIndex].strSpecName.IsEmpty()) return false;
  specName = m_vecButtons[nIndex].strSpecName;
  return true;
}

bool CTopToolbarData::GetButtonIndex(const CString& name, int& nIndex) const {
  for (size_t i = 0; i < m_vecButtons.size(); ++i) {
    if (m_vecButtons[i].button.m_strName.CompareNoCase(name) == 0) {
      nIndex = static_cast<int>(i);
      return true;
    }
  }
  // -1 on a miss, so callers that ignore the result still get an index that fails every range
  // check.
  nIndex = -1;
  return false;
}

bool CTopToolbarData::GetButtonNode(int nIndex, CTopButtonNode& node) const {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return false;
  node = m_vecButtons[nIndex].button;
  return true;
}

bool CTopToolbarData::GetButtonNode(const CString& name, CTopButtonNode& node) const {
  const ButtonEntry* e = FindActive(name);
  if (!e) return false;
  node = e->button;
  return true;
}

bool CTopToolbarData::GetButtonNode(int nIndex, std::vector<CTopMenuNode>& menus) const {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return false;
  menus = m_vecButtons[nIndex].menus;
  return true;
}

bool CTopToolbarData::GetButtonNode(const CString& name, std::vector<CTopMenuNode>& menus) const {
  const ButtonEntry* e = FindActive(name);
  if (!e) return false;
  menus = e->menus;
  return true;
}

int CTopToolbarData::GetMenuNodeCount(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return 0;
  return static_cast<int>(m_vecButtons[nIndex].menus.size());
}

bool CTopToolbarData::GetButtonEnableClose(int nIndex, bool& bEnable) const {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return false;
  bEnable = m_vecButtons[nIndex].button.m_bEnableClose;
  return true;
}

bool CTopToolbarData::GetButtonShowSideToolbar(int nIndex, bool& bShow) const {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return false;
  bShow = m_vecButtons[nIndex].button.m_bShowSideToolbar;
  return true;
}

bool CTopToolbarData::SetButtonEnableClose(int nIndex, bool bEnable) {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return false;
  m_vecButtons[nIndex].button.m_bEnableClose = bEnable;
  return true;
}

bool CTopToolbarData::SetButtonShowSideToolbar(int nIndex, bool bShow) {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount()) return false;
  m_vecButtons[nIndex].button.m_bShowSideToolbar = bShow;
  return true;
}

bool CTopToolbarData::IsRemoved(const CString& name) const {
  for (const ButtonEntry& e : m_vecRemoved)
    if (e.button.m_strName.CompareNoCase(name) == 0) return true;
  return false;
}

bool CTopToolbarData::GetMenuNode(const CString& buttonName, const CString& text, CTopMenuNode& node) const {
  const ButtonEntry* e = FindActive(buttonName);
  if (!e) return false;
  // Each top-level item is tested before its subtree, so the first match in depth-first order is
  // copied out.
  for (const CTopMenuNode& item : e->menus) {
    if (item.m_strText.CompareNoCase(text) == 0) {
      node = item;
      return true;
    }
    if (item.FindChildNode(text, node)) return true;
  }
  return false;
}

// ---- adding, removing and restoring buttons -----------------------------

bool CTopToolbarData::AddButtonNode(const CTopButtonNode& node, LPTSTR pszError) {
  // Names are unique among active buttons case-insensitively; a removed button of the same name
  // does not block the add.
  if (FindActive(node.m_strName))
    return CCatalogResult::Error(CCatalogResult::Kind::Failed, L"按钮名称 %s 已存在,添加失败.",
                                 node.m_strName.GetString())
        .Report(pszError);
  m_vecButtons.push_back(ButtonEntry{node, CString(), {}});
  // A removed entry of the same name is dropped, so the name is never both active and removed when
  // written.
  for (auto it = m_vecRemoved.begin(); it != m_vecRemoved.end(); ++it) {
    if (it->button.m_strName.CompareNoCase(node.m_strName) == 0) {
      m_vecRemoved.erase(it);
      break;
    }
  }
  return SaveAndReload().Report(pszError);
}

bool CTopToolbarData::RemoveButtonNode(int nIndex, LPTSTR pszError) {
  if (nIndex < 0 || nIndex >= GetButtonNodeCount())
    return CCatalogResult::Error(CCatalogResult::Kind::Failed, L"没有找到索引为 %d 的按钮,删除失败.", nIndex)
        .Report(pszError);
  // Copied before erasing, since erasing invalidates the reference.
  const ButtonEntry entry = m_vecButtons[nIndex];
  bool replaced = false;
  // An older removed entry with the same name is overwritten, keeping at most one removed entry
  // per name.
  for (ButtonEntry& r : m_vecRemoved) {
    if (r.button.m_strName.CompareNoCase(entry.button.m_strName) == 0) {
      r = entry;
      replaced = true;
      break;
    }
  }
  if (!replaced) m_vecRemoved.push_back(entry);
  m_vecButtons.erase(m_vecButtons.begin() + nIndex);
  return SaveAndReload().Report(pszError);
}

bool CTopToolbarData::RemoveButtonNode(const CString& name, LPTSTR pszError) {
  int nIndex = -1;
  if (!GetButtonIndex(name, nIndex))
    return CCatalogResult::Error(CCatalogResult::Kind::Failed, L"没有找到按钮名称 %s 对应的项目,删除失败.",
                                 name.GetString())
        .Report(pszError);
  return RemoveButtonNode(nIndex, pszError);
}

bool CTopToolbarData::RestoreButtonNode(const CString& name, LPTSTR pszError) {
  for (auto it = m_vecRemoved.begin(); it != m_vecRemoved.end(); ++it) {
    if (it->button.m_strName.CompareNoCase(name) == 0) {
      CTopButtonNode button = it->button;
      m_vecRemoved.erase(it);
      return AddButtonNode(button, pszError);
    }
  }
  return CCatalogResult::Error(CCatalogResult::Kind::Failed, L"该按钮名称 %s 不在已删除列表,无法恢复.",
                               name.GetString())
      .Report(pszError);
}

// ---- icon downloads -----------------------------------------------------

void CTopToolbarData::AddDownload(const CString& url, const CString& localFile, std::vector<tagDOWNLOADINFO>& list) {
  // Nothing is queued without a URL, without a local path (as for unsafe icon names), or when the
  // file is already on disk.
  if (url.IsEmpty() || localFile.IsEmpty() || FileUtils::IsExist(localFile)) return;
  // Two items sharing an icon file would have two workers write one file.
  for (const tagDOWNLOADINFO& d : list)
    if (d.strLocalFile.CompareNoCase(localFile) == 0) return;
  list.push_back(tagDOWNLOADINFO{url, localFile});
}

void CTopToolbarData::AppendDownloadInfoToVec(const std::vector<CTopMenuNode>& menus,
                                              std::vector<tagDOWNLOADINFO>& list) {
  for (const CTopMenuNode& item : menus) {
    AddDownload(item.m_strIconURL, item.GetIconFile(), list);
    // Children are copied out through GetChildNodes, then walked recursively, so every level of
    // the tree is visited.
    std::vector<CTopMenuNode> children;
    item.GetChildNodes(children);
    AppendDownloadInfoToVec(children, list);
  }
}

void CTopToolbarData::SplitIntoBatches(const std::vector<tagDOWNLOADINFO>& downloads,
                                       std::vector<DownloadBatch>& batches) {
  batches.clear();
  // About ten batches: 25 downloads give batches of 2, so 12 of 2 and one of 1; under 20 downloads
  // each batch holds one, so 19 downloads give 19 batches.
  size_t batchSize = downloads.size() / 10;
  if (batchSize < 1) batchSize = 1;
  DownloadBatch batch;
  for (const tagDOWNLOADINFO& d : downloads) {
    batch.push_back(d);
    if (batch.size() == batchSize) {
      batches.push_back(batch);
      batch.clear();
    }
  }
  if (!batch.empty()) batches.push_back(batch);
}

void CTopToolbarData::FunDownloadIcons(DownloadBatch batch, std::atomic<int>* failed) {
  // A worker asks nobody anything: each failure goes to the trace and is counted for the caller.
  for (const tagDOWNLOADINFO& d : batch) {
    TCHAR error[kErrorTextSize] = {0};
    // Each file is tried with a retry count of 5 before it counts as failed.
    if (!InternetUtils::RepeatDownload(d.strURL, d.strLocalFile, 5, error)) {
      DebugUtils::DebugPrintf(L"%s\n", error);
      ++*failed;
    }
  }
}

bool CTopToolbarData::AsyncDownloadIconFiles(int nIndex, LPTSTR pszError) {
  // Cleared first so a failed index check also leaves no stale list behind.
  s_vecDownloadInfo.clear();
  if (nIndex < 0 || nIndex >= GetButtonNodeCount())
    return CCatalogResult::Error(CCatalogResult::Kind::Failed, L"没有找到索引 %d 对应的节点信息,下载图标资源失败.",
                                 nIndex)
        .Report(pszError);
  const ButtonEntry& entry = m_vecButtons[nIndex];
  // The button's own icon is queued before its menu icons; duplicates of an earlier local path are
  // skipped.
  AddDownload(entry.button.m_strIconURL, entry.button.GetIconFile(), s_vecDownloadInfo);
  AppendDownloadInfoToVec(entry.menus, s_vecDownloadInfo);

  std::vector<DownloadBatch> batches;
  SplitIntoBatches(s_vecDownloadInfo, batches);
  // The downloads make the network-state singleton on first use, which has
  // no lock: make it here, before any worker can race for it.
  if (!batches.empty()) CSingleton<CInternetStateQuery>::GetSingletonPtr();

  std::atomic<int> failed{0};
  std::vector<std::thread> workers;
  workers.reserve(batches.size());
  for (DownloadBatch& batch : batches) {
    try {
      // The batch is moved into the thread, and failed points to a local that outlives every
      // worker because all are joined below.
      workers.emplace_back(&CTopToolbarData::FunDownloadIcons, std::move(batch), &failed);
    } catch (const std::system_error&) {
      // A worker that cannot be started is skipped.
    }
  }
  // Waits for every worker, so the call blocks until all downloads end despite its name.
  for (std::thread& t : workers) t.join();
  // A missing icon leaves its place empty: the bar still shows, so the request succeeds.
  if (failed == 0)
    DebugUtils::DebugPrintf(L"下载索引 %d 对应节点的图标资源成功.\n", nIndex);
  else
    DebugUtils::DebugPrintf(L"下载索引 %d 对应节点的图标资源时有 %d 个文件下载失败.\n", nIndex, failed.load());
  return true;
}

bool CTopToolbarData::AsyncDownloadIconFiles(const CString& name, LPTSTR pszError) {
  int nIndex = -1;
  if (!GetButtonIndex(name, nIndex)) {
    // An unknown name fails without an error text, only clearing the shared list.
    s_vecDownloadInfo.clear();
    return false;
  }
  return AsyncDownloadIconFiles(nIndex, pszError);
}

// Explicit instantiation of the singleton template for this class.
template class CSingleton<CTopToolbarData>;
