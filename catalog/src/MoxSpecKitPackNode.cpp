/*
 * A spec kit pack of the OV::InstallType_ACADPlugin type whose downloaded zip carries
 * PackageContents.xml. That file lists external files, a menu file, and start-up and unload info.
 * After the download, the package is unpacked to a temp folder and the contents file is read into
 * these four fields. Every listed file is then checked against its MD5 and copied into place, and
 * the base class's own steps run last. m_lock guards the four fields, since a worker may run that
 * step while others read them; the getters return copies.
 */
#include "MoxSpecKitPackNode.h"

#include <office/Com.h>
#include <xml/XTPPropExchangeSection.h>
#include <xml/XTPPropExchangeXMLNode.h>

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "DebugUtils.h"
#include "FileUtils.h"
#include "PathMutexLock.h"
#include "StringUtils.h"
#include "ZipUtils.h"

namespace {

const wchar_t kContentsFile[] = L"PackageContents.xml";

bool IsMenuFileGiven(const CMenuFileItem& item) { return !item.m_strURL.IsEmpty() || !item.m_strXmlFile.IsEmpty(); }

}  // namespace

CMoxSpecKitPackNode::CMoxSpecKitPackNode() { SetInstallType(OV::InstallType_ACADPlugin); }

CMoxSpecKitPackNode::CMoxSpecKitPackNode(const CMoxSpecKitPackNode& other) : CSpecKitPackNode(other) {
  CopyData(other);
}

CMoxSpecKitPackNode& CMoxSpecKitPackNode::operator=(const CMoxSpecKitPackNode& other) {
  if (this != &other) {
    CSpecKitPackNode::operator=(other);
    CopyData(other);
  }
  return *this;
}

CMoxSpecKitPackNode::~CMoxSpecKitPackNode() {
  // The worker may be in this class's post-download step: stop it before the
  // contents fields go.
  StopDownload();
}

// Reads other through its locked getters before taking this node's lock. The two nodes' locks are
// never held together, so copies in opposite directions cannot wait on each other.
void CMoxSpecKitPackNode::CopyData(const CMoxSpecKitPackNode& other) {
  CExternalFilesNode files = other.GetExternalFilesNode();
  CMenuFileItem menu = other.GetMenuFileItem();
  CInitAppInfo init = other.GetInitAppInfo();
  CUnloadAppInfo unload = other.GetUnloadAppInfo();
  CSingleLock lock(&m_lock, TRUE);
  m_externalFiles = files;
  m_menuFile = menu;
  m_initApp = init;
  m_unloadApp = unload;
}

CExternalFilesNode CMoxSpecKitPackNode::GetExternalFilesNode() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_externalFiles;
}

void CMoxSpecKitPackNode::SetExternalFilesNode(const CExternalFilesNode& node) {
  CSingleLock lock(&m_lock, TRUE);
  m_externalFiles = node;
}

CMenuFileItem CMoxSpecKitPackNode::GetMenuFileItem() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_menuFile;
}

void CMoxSpecKitPackNode::SetMenuFileItem(const CMenuFileItem& item) {
  CSingleLock lock(&m_lock, TRUE);
  m_menuFile = item;
}

CInitAppInfo CMoxSpecKitPackNode::GetInitAppInfo() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_initApp;
}

void CMoxSpecKitPackNode::SetInitAppInfo(const CInitAppInfo& info) {
  CSingleLock lock(&m_lock, TRUE);
  m_initApp = info;
}

CUnloadAppInfo CMoxSpecKitPackNode::GetUnloadAppInfo() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_unloadApp;
}

void CMoxSpecKitPackNode::SetUnloadAppInfo(const CUnloadAppInfo& info) {
  CSingleLock lock(&m_lock, TRUE);
  m_unloadApp = info;
}

void CMoxSpecKitPackNode::ExchangeMoxMembers(CXTPPropExchange* pPX, int bLoading) {
  CatalogXmlUtils::ExchangeChildPart(pPX, L"ExternalFiles", m_externalFiles, bLoading);
  CatalogXmlUtils::ExchangeChildPart(pPX, L"MenuFile", m_menuFile, bLoading);
  CatalogXmlUtils::ExchangeChildPart(pPX, L"InitApp", m_initApp, bLoading);
  CatalogXmlUtils::ExchangeChildPart(pPX, L"UnloadApp", m_unloadApp, bLoading);
}

// On loading, the four fields come from the downloaded package's contents file instead of sec. On
// storing, they are written into sec under the lock.
void CMoxSpecKitPackNode::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  CSpecKitPackNode::ExchangeMembers(sec, bLoading);
  if (bLoading) {
    InitExternalDatas();
  } else {
    CSingleLock lock(&m_lock, TRUE);
    ExchangeMoxMembers(sec, bLoading);
  }
}

bool CMoxSpecKitPackNode::InitExternalDatas() {
  CString strPackage = GetLocalDownloadFileName();
  if (strPackage.IsEmpty() || !FileUtils::IsExist(strPackage)) {
    DebugUtils::DebugPrintf(L"解压缩文件 %s 失败.\n", strPackage.GetString());
    return false;
  }
  // The host's menu application and the desktop client may run the contents
  // step of one package at once.
  CPathMutexLock contentsLock(L"KtnKitPackContents-", strPackage);
  // The path mutex stays held until RunContentsStep returns, covering the unpack, the reads and
  // the copies.
  return RunContentsStep();
}

bool CMoxSpecKitPackNode::RunContentsStep() {
  CString strPackage = GetLocalDownloadFileName();
  // Nothing is unpacked unless IsKitPackDownloaded accepts the file.
  if (!IsKitPackDownloaded()) {
    DebugUtils::DebugPrintf(L"文件 %s 的MD5校验失败.\n", strPackage.GetString());
    return false;
  }
  CString strUnpacked = CatalogUtils::GetTempDir() + FileUtils::GetFileTitle(strPackage);
  // An earlier unpack of the same package is deleted so its stale files cannot be taken for this
  // one's.
  if (FileUtils::IsExist(strUnpacked)) FileUtils::DeleteTree(strUnpacked);
  CStringArray arrNames;
  if (ZipUtils::ExtractZipToDir(strPackage, arrNames, strUnpacked) != 0) {
    DebugUtils::DebugPrintf(L"解压缩文件 %s 失败.\n", strPackage.GetString());
    return false;
  }
  int nIndex = -1;
  // The contents file must be among the extracted names; nIndex then picks its entry.
  if (!StringUtils::IsStringInArray(kContentsFile, arrNames, nIndex, false) || nIndex < 0) {
    DebugUtils::DebugPrintf(L"读取配置文件 %s 失败.\n", kContentsFile);
    return false;
  }
  // The archive's own spelling of the name is the one on disk.
  CString strContents;
  strContents.Format(L"%s\\%s", strUnpacked.GetString(), arrNames[nIndex].GetString());

  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"KitPack");
  CString cannotLoad, wrongRoot;
  cannotLoad.Format(L"加载配置文件 %s 出错.", strContents.GetString());
  wrongRoot.Format(L"配置文件 %s ,OnBeforeExchange false.", strContents.GetString());
  const CCatalogResult opened = CatalogXmlUtils::OpenCatalog(px, strContents, cannotLoad, wrongRoot);
  if (!opened) {
    DebugUtils::DebugPrintf(L"%s\n", opened.GetText().GetString());
    return false;
  }
  {
    CSingleLock lock(&m_lock, TRUE);
    ExchangeMoxMembers(&px, TRUE);
  }

  strUnpacked += L"\\";
  CExternalFilesNode files = GetExternalFilesNode();
  CMenuFileItem menu = GetMenuFileItem();
  const bool bMenu = IsMenuFileGiven(menu);
  // Every file taken from the package must match its listed MD5 before any of
  // them is copied.
  if (!files.VerifySources(strUnpacked) || (bMenu && !menu.VerifySource(strUnpacked))) {
    DebugUtils::DebugPrintf(L"配置文件 %s 中的文件与其MD5不符.\n", strContents.GetString());
    return false;
  }
  // DownloadFiles logs each failed file itself. The menu file is copied only after every external
  // file succeeded, and the base step runs only after both.
  if (!files.DownloadFiles(strUnpacked)) {
    DebugUtils::DebugPrintf(L"下载配置文件 %s 对应的扩展程序文件失败.\n", strContents.GetString());
    return false;
  }
  if (bMenu && !menu.DownloadMenuFile(strUnpacked, nullptr)) {
    DebugUtils::DebugPrintf(L"下载配置文件 %s 对应的菜单文件失败.\n", strContents.GetString());
    return false;
  }
  return CSpecKitPackNode::InitExternalDatas();
}

// COM is set up on the calling thread around the contents step and the base class's step; the base
// step runs only when the contents step succeeds. CoUninitialize balances every successful
// CoInitialize, including S_FALSE.
bool CMoxSpecKitPackNode::AfterDownloadKitPackSuccessed() {
  if (FAILED(CoInitialize(nullptr))) return false;
  bool bDone = InitExternalDatas() && CSpecKitPackNode::AfterDownloadKitPackSuccessed();
  CoUninitialize();
  return bDone;
}
