/*
 * Implements the Windows clock calls (tick counts, Sleep, system and local time, file-time
 * conversions) over the C++ steady and system clocks. It adds a process-wide manual mode in which
 * time stands still until ktn::clock::Advance moves it. All state lives in one ClockState behind a
 * single mutex: GetTickCount64 and the wall-time readers take either the real clocks or the stored
 * manual values. Advance, which Sleep also calls in manual mode, moves both stored values together
 * and then calls the registered listeners with the new tick count. SetManual(true) must come
 * before SetManualSystemTime, because entering manual mode overwrites the stored wall time.
 */
#include <win/Clock.h>

#include <win/FileSystem.h>

#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

namespace {

struct ClockState {
  std::mutex lock;
  bool manual = false;
  ULONGLONG ticks = 0;   // manual tick count (ms)
  long long wallMs = 0;  // manual wall clock, ms since 1970 (UTC)
  std::map<int, ktn::clock::Listener> listeners;
  int nextId = 1;
};

ClockState& State() {
  // Allocated once and never deleted, so it stays usable from code that runs during static
  // destruction.
  static ClockState* state = new ClockState;
  return *state;
}

ULONGLONG SystemTicks() {
  using namespace std::chrono;
  return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

long long SystemWallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

long long WallMs() {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.manual ? s.wallMs : SystemWallMs();
}

void FromTm(const std::tm& tm, int ms, SYSTEMTIME* out) {
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec);
  out->wMilliseconds = static_cast<WORD>(ms);
}

// Copies the listeners under the lock and calls them after releasing it, so a listener may add or
// remove listeners or call Advance without deadlocking; a listener removed meanwhile may still get
// this call.
void Notify(ULONGLONG ticks) {
  std::map<int, ktn::clock::Listener> copy;
  {
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    copy = s.listeners;
  }
  // Calls go in id order, which is the order of registration.
  for (auto& [id, listener] : copy) listener(ticks);
}

}  // namespace

ULONGLONG GetTickCount64() {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.manual ? s.ticks : SystemTicks();
}

// Keeps the low 32 bits, so the value wraps to 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD milliseconds) {
  // In manual mode Sleep(100) returns at once with the ticks and the wall clock 100 ms later and
  // the listeners told; the yield gives other threads a turn.
  if (ktn::clock::IsManual()) {
    ktn::clock::Advance(milliseconds);
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void GetSystemTime(SYSTEMTIME* time) {
  if (!time) return;
  long long ms = WallMs();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  FromTm(tm, static_cast<int>(ms % 1000), time);
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  long long ms = WallMs();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  FromTm(tm, static_cast<int>(ms % 1000), time);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system, FILETIME* file) {
  // Days are checked only against 31 and the year not at all; timegm normalises a date such as 31
  // February into March.
  if (!system || !file || system->wMonth < 1 || system->wMonth > 12 || system->wDay < 1 || system->wDay > 31 ||
      system->wHour > 23 || system->wMinute > 59 || system->wSecond > 59 || system->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::tm tm{};
  tm.tm_year = system->wYear - 1900;
  tm.tm_mon = system->wMonth - 1;
  tm.tm_mday = system->wDay;
  tm.tm_hour = system->wHour;
  tm.tm_min = system->wMinute;
  tm.tm_sec = system->wSecond;
  // timegm reads the fields as UTC, where mktime would apply the local zone.
  std::time_t secs = timegm(&tm);
  *file = ktn::FileTimeFromUnix(secs, system->wMilliseconds * 1000000L);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* system) {
  if (!file || !system) return FALSE;
  unsigned long long t = (static_cast<unsigned long long>(file->dwHighDateTime) << 32) | file->dwLowDateTime;
  // A FILETIME counts 100-ns units since 1601; dividing by 10^7 gives seconds, and subtracting the
  // seconds from 1601 to 1970 gives Unix time.
  long long secs = static_cast<long long>(t / 10000000ULL) - 11644473600LL;
  int ms = static_cast<int>((t / 10000ULL) % 1000);
  std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  FromTm(tm, ms, system);
  return TRUE;
}

namespace ktn::clock {

void SetManual(bool manual) {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Re-entering manual mode keeps the stored values; entering it copies the real clocks so time
  // carries on from now, and leaving it drops whatever Advance added.
  if (manual == s.manual) return;
  if (manual) {
    s.ticks = SystemTicks();
    s.wallMs = SystemWallMs();
  }
  s.manual = manual;
}

bool IsManual() {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.manual;
}

void Advance(DWORD milliseconds) {
  ULONGLONG now;
  {
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // Outside manual mode nothing moves and no listener is called.
    if (!s.manual) return;
    s.ticks += milliseconds;
    s.wallMs += milliseconds;
    now = s.ticks;
  }
  Notify(now);
}

// Sets only the wall clock; the ticks keep their value, and a SYSTEMTIME that SystemTimeToFileTime
// rejects is ignored.
void SetManualSystemTime(const SYSTEMTIME& utc) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&utc, &ft)) return;
  unsigned long long t = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.wallMs = static_cast<long long>(t / 10000ULL) - 11644473600000LL;
}

int AddListener(Listener listener) {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Ids start at 1 and are never reused.
  int id = s.nextId++;
  s.listeners[id] = std::move(listener);
  return id;
}

void RemoveListener(int id) {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.listeners.erase(id);
}

}  // namespace ktn::clock

// The offset comes from localtime_r for that very instant, so daylight saving follows the date
// being converted; at UTC+8 it adds 8 × 3600 × 10^7 = 288,000,000,000 units.
BOOL FileTimeToLocalFileTime(const FILETIME* file, FILETIME* local) {
  if (!file || !local) return FALSE;
  long long utc = ktn::UnixFromFileTime(*file);
  std::time_t tt = static_cast<std::time_t>(utc);
  std::tm tm{};
  localtime_r(&tt, &tm);
  unsigned long long t = (static_cast<unsigned long long>(file->dwHighDateTime) << 32) | file->dwLowDateTime;
  t += static_cast<unsigned long long>(static_cast<long long>(tm.tm_gmtoff) * 10000000LL);
  local->dwLowDateTime = static_cast<DWORD>(t);
  local->dwHighDateTime = static_cast<DWORD>(t >> 32);
  return TRUE;
}
