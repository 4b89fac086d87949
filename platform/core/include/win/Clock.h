// The clock of the stand-in. Normally it follows the system's clocks. In the
// manual mode (for tests) time stands still until the test advances it, and
// Sleep advances it instead of waiting; listeners (the window system's
// timers) hear of every step.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <functional>

KTN_CORE_API DWORD GetTickCount();
KTN_CORE_API ULONGLONG GetTickCount64();
KTN_CORE_API void Sleep(DWORD milliseconds);
KTN_CORE_API void GetLocalTime(SYSTEMTIME* time);
KTN_CORE_API void GetSystemTime(SYSTEMTIME* time);
KTN_CORE_API BOOL SystemTimeToFileTime(const SYSTEMTIME* system, FILETIME* file);
KTN_CORE_API BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* system);
// The same instant in the local time zone (as GetLocalTime shows it).
KTN_CORE_API BOOL FileTimeToLocalFileTime(const FILETIME* file, FILETIME* local);

namespace ktn::clock {

// Switches the manual mode on (time frozen at its current value) or off.
KTN_CORE_API void SetManual(bool manual);
KTN_CORE_API bool IsManual();
// Moves the manual clock forward; ignored outside the manual mode.
KTN_CORE_API void Advance(DWORD milliseconds);
// Sets the manual wall clock (UTC), keeping the tick count.
KTN_CORE_API void SetManualSystemTime(const SYSTEMTIME& utc);

using Listener = std::function<void(ULONGLONG ticks)>;
// Called after every manual step with the new tick count; returns an id.
KTN_CORE_API int AddListener(Listener listener);
KTN_CORE_API void RemoveListener(int id);

}  // namespace ktn::clock
