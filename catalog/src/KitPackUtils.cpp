/*
 * Helpers for kit-pack downloads: the download folder for each install type, the status text and
 * enabled flag of a pack's action, and MD5 checks of downloaded files. An installable pack's
 * status comes from its record in the installed list and a fresh read of the registry's uninstall
 * entries.
 */
#include "KitPackUtils.h"

#include <vector>

#include "CatalogUtils.h"
#include "FileUtils.h"
#include "InstallInfoReader.h"
#include "KitPackCfgData.h"
#include "LocalKitPackNode.h"
#include "MD5.h"

namespace KitPackUtils {

// Builds the root's Download folder with one subfolder per install type; other types use the
// Download folder itself. The folder is created on each call.
CString GetDownloadDir(OV::InstallType type) {
  CString strDir = CatalogUtils::GetRootDir() + L"Download\\";
  switch (type) {
    case OV::InstallType_ACADPlugin:
      strDir += L"ACADPlugin\\";
      break;
    case OV::InstallType_Install:
      strDir += L"Install\\";
      break;
    case OV::InstallType_Data:
      strDir += L"Data\\";
      break;
    default:
      break;
  }
  FileUtils::MkMDir(strDir);
  return strDir;
}

// A status value not listed here gives an empty string.
CString GetDownloadStatusStr(OV::DownloadStatus status) {
  switch (status) {
    case OV::DownloadStatus_Undefined:
      return L"未定义";
    case OV::DownloadStatus_Download:
      return L"下载";
    case OV::DownloadStatus_Downloading:
      return L"正在下载";
    case OV::DownloadStatus_Install:
      return L"安装";
    case OV::DownloadStatus_Installing:
      return L"正在安装";
    case OV::DownloadStatus_Installed:
      return L"已安装";
    case OV::DownloadStatus_InstallFailed:
      return L"安装失败";
    case OV::DownloadStatus_Open:
      return L"打开";
    case OV::DownloadStatus_OpenFailed:
      return L"打开失败";
    case OV::DownloadStatus_Load:
      return L"加载";
    case OV::DownloadStatus_Loading:
      return L"正在加载";
    case OV::DownloadStatus_LoadFailed:
      return L"加载失败";
    case OV::DownloadStatus_Reinstall:
      return L"重新安装";
    case OV::DownloadStatus_Upgrade:
      return L"升级安装";
  }
  return CString();
}

// Returns 0 for undefined, installed and the three in-progress states, and 1 for every other
// status.
int GetDownloadStatusEnableFlag(OV::DownloadStatus status) {
  switch (status) {
    case OV::DownloadStatus_Undefined:
    case OV::DownloadStatus_Downloading:
    case OV::DownloadStatus_Installing:
    case OV::DownloadStatus_Installed:
    case OV::DownloadStatus_Loading:
      return 0;
    default:
      return 1;
  }
}

// Data packs always open and plugin packs always load. An installable pack is Install when there
// is no cfg data, no record for nId, or no uninstall entry with the record's key name. Otherwise
// it is Upgrade when the record's version is newer than the installed one, and Reinstall when it
// is not. Each call reads the registry again.
OV::DownloadStatus GetInstalledStatus(int nId, OV::InstallType type, const CKitPackCfgData* pCfgData) {
  if (type == OV::InstallType_Data) return OV::DownloadStatus_Open;
  if (type == OV::InstallType_ACADPlugin) return OV::DownloadStatus_Load;
  if (type != OV::InstallType_Install) return OV::DownloadStatus_Undefined;
  CLocalKitPackNode node;
  if (!pCfgData || !pCfgData->GetKitPackNode(nId, node)) return OV::DownloadStatus_Install;
  CInstallInfoReader reader(true);
  if (!reader.IsItemExist(node.GetKeyName())) return OV::DownloadStatus_Install;
  return reader.IsNeedUpdate(node.GetKeyName(), node.GetVersion()) ? OV::DownloadStatus_Upgrade
                                                                   : OV::DownloadStatus_Reinstall;
}

CString GetDownloadStatusStr(const CLocalKitPackNode& node, const CKitPackCfgData* pCfgData) {
  return GetDownloadStatusStr(GetInstalledStatus(node.GetId(), node.GetInstallType(), pCfgData));
}

int GetDownloadStatusEnableFlag(const CLocalKitPackNode& node, const CKitPackCfgData* pCfgData) {
  return GetDownloadStatusEnableFlag(GetInstalledStatus(node.GetId(), node.GetInstallType(), pCfgData));
}

// Reads the file in 64 KiB pieces; a null or empty name, a failed open or a read error gives an
// empty string.
CString GetFileMD5(LPCTSTR lpszFile) {
  CFile file;
  if (!lpszFile || !*lpszFile || !file.Open(lpszFile, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
    return CString();
  CMD5 md5;
  std::vector<BYTE> buffer(1 << 16);
  try {
    for (;;) {
      UINT n = file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
      if (n == 0) break;
      md5.Update(buffer.data(), n);
    }
  } catch (...) {
    return CString();
  }
  return md5.ToCString();
}

// An empty expected hash never matches, and the comparison ignores the case of the hex digits.
bool IsFileMD5(LPCTSTR lpszFile, LPCTSTR lpszMD5) {
  if (!lpszMD5 || !*lpszMD5) return false;
  CString strMD5 = GetFileMD5(lpszFile);
  return !strMD5.IsEmpty() && strMD5.CompareNoCase(lpszMD5) == 0;
}

}  // namespace KitPackUtils
