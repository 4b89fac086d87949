/*
 * Counts CSafeProbe constructions and, once WatchDeletes sets a counter, destructions;
 * instantiates its singleton template here.
 */
#include "SafeProbe.h"

namespace {
int g_made = 0;
int* g_deleted = nullptr;
}  // namespace

CSafeProbe::CSafeProbe() { ++g_made; }

CSafeProbe::~CSafeProbe() {
  if (g_deleted) ++*g_deleted;
}

int CSafeProbe::MadeCount() { return g_made; }

void CSafeProbe::WatchDeletes(int* deleted) { g_deleted = deleted; }

template class CSafeSingleton<CSafeProbe>;
