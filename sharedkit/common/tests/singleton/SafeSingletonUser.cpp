// A module that asks for the safe singleton of the library it uses: built
// twice, loaded twice by the safe singleton test.
#include "SafeProbe.h"

extern "C" KTN_API void* SafeProbeInstance() { return CSafeSingleton<CSafeProbe>::GetSingletonPtr(); }

extern "C" KTN_API int SafeProbeMadeCount() { return CSafeProbe::MadeCount(); }

extern "C" KTN_API void SafeProbeWatchDeletes(int* deleted) { CSafeProbe::WatchDeletes(deleted); }
