// The kit-pack vocabulary shared by the catalogues, the installed list, the
// desktop panel and the host's menu application. The values are stored in
// catalogue files and must not change.
#pragma once

#include <win/Platform.h>

namespace OV {

// How a kit pack is installed; also names its download folder.
enum InstallType : int {
  InstallType_Unknown = -1,    // not set: a record with it is invalid
  InstallType_ACADPlugin = 0,  // unpacked and loaded into the CAD host
  InstallType_Install = 1,     // an installer program
  InstallType_Data = 2,        // a data file or document that is opened
};

// A kit pack's state as the user sees it (words: KitPackUtils).
enum DownloadStatus : int {
  DownloadStatus_Undefined = -1,
  DownloadStatus_Download = 0,
  DownloadStatus_Downloading = 1,
  DownloadStatus_Install = 2,
  DownloadStatus_Installing = 3,
  DownloadStatus_Installed = 4,
  DownloadStatus_InstallFailed = 5,
  DownloadStatus_Open = 6,
  DownloadStatus_OpenFailed = 7,
  DownloadStatus_Load = 8,
  DownloadStatus_Loading = 9,
  DownloadStatus_LoadFailed = 10,
  DownloadStatus_Reinstall = 11,
  DownloadStatus_Upgrade = 12,
};

// The price flag of a pack as the catalogue gives it; -1 is "not set", every
// other value is carried unchanged.
enum FreeFlag : int {
  FreeFlag_Unknown = -1,
};

// The kind of a specialty catalogue's pages.
enum UrlType : int {
  UrlType_Unknown = -1,
  UrlType_TagPage = 1,  // one web page per tag
};

}  // namespace OV

// The download engine's task state as a pack keeps it. Any state other than
// these named ones that the engine reports is a running task too.
enum enumTaskStatus : int {
  enumTaskStatus_None = -1,  // no task started yet
  enumTaskStatus_Connect = 0,
  enumTaskStatus_Download = 2,
  enumTaskStatus_Pause = 10,
  enumTaskStatus_Success = 11,
  enumTaskStatus_Fail = 12,
};
