// Diagnostics of the platform stand-in. When something reaches the stand-in
// that it does not support (a message, a style, a system variable, a command
// option, an entity kind), it says so on a channel named after its module
// ("ui", "cad", "net"...), so a failing application points at the floor when
// the floor is at fault:
//   warn   something the stand-in handles differently from the platform,
//          or input it refuses that the platform might have taken;
//   fixme  something the platform does and the stand-in does not do.
// Each report goes to the debug trace as "fixme:cad:text" (ANSI code page)
// and to the recorder, if one is installed (tests). KTN_DEBUG names what is
// also written to standard error: "fixme", "warn", "all" or a list of
// "level:channel" items ("fixme:cad,warn:ui"); nothing by default.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <functional>
#include <string>

namespace ktn::diag {

enum class Level { Warn, Fixme };

struct Report {
  Level level;
  std::string channel;
  std::wstring text;
};

// "warn" or "fixme".
KTN_CORE_API const char* LevelName(Level level);
// The line written for a report: "fixme:cad:text".
KTN_CORE_API std::wstring Line(const Report& report);

KTN_CORE_API void Emit(Level level, const char* channel, const std::wstring& text);
// printf-style forms with the wide formatting of CString::Format (%s takes a
// wide string).
KTN_CORE_API void Warn(const char* channel, const wchar_t* format, ...);
KTN_CORE_API void Fixme(const char* channel, const wchar_t* format, ...);

using Recorder = std::function<void(const Report&)>;
// Installs the recorder every report goes to (an empty one removes it);
// returns the previous one. Reports from any thread reach it, one at a time.
KTN_CORE_API Recorder SetRecorder(Recorder recorder);

}  // namespace ktn::diag
