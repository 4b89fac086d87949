// COM initialisation of a thread. The stand-in's automation objects need it as
// their originals do: an object is created only on a thread that initialised COM,
// and every reference is released before the thread's last CoUninitialize.
#pragma once
#include "OfficeApi.h"

#include <win/Platform.h>

#include <office/ComError.h>

typedef void* LPVOID;

KTN_OFFICE_API HRESULT CoInitialize(LPVOID reserved);
KTN_OFFICE_API void CoUninitialize();

namespace office {
// Checks the stand-in keeps on the calling thread.
class KTN_OFFICE_API ComApartment {
 public:
  // How many CoInitialize calls of this thread are not undone yet.
  static int InitCount();
  static bool IsInitialized() { return InitCount() > 0; }
  // References released on this thread after COM was uninitialised (always a
  // fault of the caller); tests assert it stays 0.
  static int LateReleases();
  static void NoteRelease(bool acquiredUnderCom);
  static void ResetDiagnostics();
};
}  // namespace office
