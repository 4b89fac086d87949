/*
 * Counts each CSharedProbe construction and instantiates its singleton template here.
 */
#include "SharedProbe.h"

namespace {
int g_made = 0;
}

CSharedProbe::CSharedProbe() { ++g_made; }

CSharedProbe::~CSharedProbe() = default;

int CSharedProbe::MadeCount() { return g_made; }

// Matches the header's extern template declaration, so files that include it don't instantiate it
// themselves.
template class CSingleton<CSharedProbe>;
