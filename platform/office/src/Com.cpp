#include <office/Com.h>

namespace {
thread_local int t_initCount = 0;
thread_local int t_lateReleases = 0;
}  // namespace

HRESULT CoInitialize(LPVOID) {
  // The first call on a thread initialises; later ones only count (S_FALSE),
  // and each must be undone by a CoUninitialize as well.
  return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (t_initCount > 0) --t_initCount;
}

namespace office {
int ComApartment::InitCount() { return t_initCount; }

int ComApartment::LateReleases() { return t_lateReleases; }

void ComApartment::NoteRelease(bool acquiredUnderCom) {
  if (acquiredUnderCom && t_initCount == 0) ++t_lateReleases;
}

void ComApartment::ResetDiagnostics() { t_lateReleases = 0; }
}  // namespace office
