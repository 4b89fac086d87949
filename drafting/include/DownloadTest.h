#pragma once
// The command TestXL: asks for an address and a target file, downloads the one into the other
// through the download engine and prints the progress at every step. Esc stops it, and so does
// its time limit; the task is stopped and the engine shut down on every path once started.
#include <win/Platform.h>

#include "DraftingApi.h"

class DRAFTING_API CDownloadTest {
 public:
  // How the run ended.
  enum Result { Cancelled, EngineFailed, TaskRefused, Finished, Failed, Dropped, Interrupted, TimedOut };

  // Asks for the address and the file, then downloads.
  Result Run();
  // Downloads the address into the file.
  Result Download(LPCWSTR url, LPCWSTR target);

  DWORD m_stepMilliseconds = 1000;          // the wait between two queries of the task
  DWORD m_limitMilliseconds = 30 * 60000;   // the longest a download may take
};
