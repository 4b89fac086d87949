// Download folders of the kit packs, the words and enable flags of their
// states, and the MD5 test of their files.
#pragma once

#include <win/Platform.h>

#include "KitPackDefine.h"

class CLocalKitPackNode;
class CKitPackCfgData;

namespace KitPackUtils {

// The install folder's "Download\" folder with the sub-folder of the install
// type ("ACADPlugin\", "Install\", "Data\"; none for other values), created on
// every call.
AFX_EXT_CLASS CString GetDownloadDir(OV::InstallType type);

// The word the user sees for a state; empty for a value outside the table.
AFX_EXT_CLASS CString GetDownloadStatusStr(OV::DownloadStatus status);
// 0 when the pack's action button is disabled in that state, else 1.
AFX_EXT_CLASS int GetDownloadStatusEnableFlag(OV::DownloadStatus status);

// The state of a downloaded pack of that id and install type, against the
// installed list and the uninstall entries of the machine.
AFX_EXT_CLASS OV::DownloadStatus GetInstalledStatus(int nId, OV::InstallType type, const CKitPackCfgData* pCfgData);
// The same for a recorded pack.
AFX_EXT_CLASS CString GetDownloadStatusStr(const CLocalKitPackNode& node, const CKitPackCfgData* pCfgData);
AFX_EXT_CLASS int GetDownloadStatusEnableFlag(const CLocalKitPackNode& node, const CKitPackCfgData* pCfgData);

// MD5 of a whole file as 32 lower-case hexadecimal digits; empty when the file
// cannot be read.
AFX_EXT_CLASS CString GetFileMD5(LPCTSTR lpszFile);
// Whether the file's MD5 equals the expected one (any letter case); an empty
// expectation never matches.
AFX_EXT_CLASS bool IsFileMD5(LPCTSTR lpszFile, LPCTSTR lpszMD5);

}  // namespace KitPackUtils
