// A module that asks for the singletons of the libraries it uses: built twice,
// loaded twice by the singleton test.
#include "InternetStateQuery.h"
#include "SharedProbe.h"

extern "C" KTN_API void* SharedProbeInstance() { return CSingleton<CSharedProbe>::GetSingletonPtr(); }

extern "C" KTN_API void* InternetStateInstance() { return &CSingleton<CInternetStateQuery>::GetSingleton(); }
