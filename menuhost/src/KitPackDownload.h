// The download of a plug-in pack's package for the host. The pack's own download (the download
// engine, on the pack's worker) is started and watched on a thread of its own, so the host's
// thread waits for it at most a time limit; the host takes the pack's contents only once the
// package matched its MD5 and every file in it matched its own. A download given up on is
// stopped; its partial files stay for the next attempt to throw away.
#pragma once

#include <win/Platform.h>

class CMoxSpecKitPackNode;

class CKitPackDownload {
 public:
  // Downloads the package of the pack into its download folder (its icon into lpszIconFolder),
  // waiting at most dwLimit milliseconds; on success the pack takes the package's contents.
  // False with the reason in strError.
  static bool Run(CMoxSpecKitPackNode& pack, LPCTSTR lpszIconFolder, DWORD dwLimit, CString& strError);

  // The download engine runs from the first download of the process until StopEngine.
  static bool StartEngine();
  // Stops the downloads still running (waiting for their threads) and the engine, when this
  // module started it. Run when the module unloads.
  static void StopEngine();
};
