#include "CadStubVersions.h"

namespace {
unsigned long long g_last = 0;
// The slot given each of the last versions, at the version's place in the ring.
const AcDbStub* g_given[CadStubVersions::kRemembered];
}  // namespace

unsigned long long CadStubVersions::give(const AcDbStub* s) {
  ++g_last;
  g_given[g_last % kRemembered] = s;
  return g_last;
}

unsigned long long CadStubVersions::last() { return g_last; }

bool CadStubVersions::touchedSince(unsigned long long since, std::vector<const AcDbStub*>& out) {
  out.clear();
  if (since > g_last || g_last - since > kRemembered) return false;
  out.reserve(g_last - since);
  for (unsigned long long v = since + 1; v <= g_last; ++v) out.push_back(g_given[v % kRemembered]);
  return true;
}
