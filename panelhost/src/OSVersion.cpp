/*
 * Decides whether the platform is at least a given version by packing major, minor and service
 * pack into one number, major*65536 + minor*256 + pack, and comparing the two numbers.
 * SetRunningVersion replaces the running version.
 */
#include "OSVersion.h"

namespace {

// The stand-in platform reports itself as Windows 7 with its first service pack.
struct RunningVersion {
  int major = 6, minor = 1, servicePack = 1;
} g_running;

}  // namespace

BOOL COSVersion::IsOSVersionAtLeast(int nPlatform, int nServicePack) {
  int major = 0, minor = 0;
  switch (nPlatform) {
    case 7: major = 5, minor = 0; break;
    case 8: major = 5, minor = 1; break;
    case 10: major = 5, minor = 2; break;
    case 11: major = 6, minor = 0; break;
    case 13: major = 6, minor = 1; break;
    // An unknown platform code compares as 0.0, so only the service pack counts.
    default: break;
  }
  long running = g_running.major * 65536L + g_running.minor * 256L + g_running.servicePack;
  // For example, (13, 1) gives 6*65536 + 256 + 1 = 393473, which equals the running value, so the
  // result is TRUE.
  return running >= major * 65536L + minor * 256L + nServicePack;
}

void COSVersion::GetRunningVersion(int& nMajor, int& nMinor, int& nServicePack) {
  nMajor = g_running.major, nMinor = g_running.minor, nServicePack = g_running.servicePack;
}

void COSVersion::SetRunningVersion(int nMajor, int nMinor, int nServicePack) {
  g_running = {nMajor, nMinor, nServicePack};
}
