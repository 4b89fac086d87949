#include <win/Diagnostics.h>

#include <win/CodePage.h>
#include <win/String.h>
#include <win/Trace.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ktn::diag {

namespace {

const DWORD kTraceTag = 0x6E697774;  // "twin", the suite's own trace tag

// Guards only g_recorder; the trace and stderr output happen outside it.
std::mutex g_lock;
Recorder g_recorder;

// Whether KTN_DEBUG asks for reports of this level and channel on stderr.
bool Wanted(Level level, const std::string& channel) {
  // Read on every report, so a change to the variable takes effect with the next report.
  const char* env = std::getenv("KTN_DEBUG");
  if (!env || !*env) return false;
  std::string spec(env);
  std::string name = LevelName(level);
  size_t start = 0;
  while (start <= spec.size()) {
    size_t end = spec.find(',', start);
    if (end == std::string::npos) end = spec.size();
    std::string item = spec.substr(start, end - start);
    if (item == "all" || item == name || item == name + ":" + channel) return true;
    start = end + 1;
  }
  return false;
}

// The va_list is consumed by FormatV, so each caller starts and ends its own list around this
// single use.
void EmitV(Level level, const char* channel, const wchar_t* format, va_list args) {
  CString text;
  text.FormatV(format, args);
  Emit(level, channel, std::wstring(text.GetString(), text.GetLength()));
}

}  // namespace

const char* LevelName(Level level) { return level == Level::Fixme ? "fixme" : "warn"; }

std::wstring Line(const Report& report) {
  return CodePage::FromUtf8(std::string(LevelName(report.level)) + ":" + report.channel + ":") + report.text;
}

void Emit(Level level, const char* channel, const std::wstring& text) {
  // A null channel becomes empty, giving lines such as "warn::text".
  Report report{level, channel ? channel : "", text};
  std::wstring line = Line(report);
  std::string ansi = CodePage::ToAnsi(line);
  trace::Send(kTraceTag, ansi.data(), ansi.size());
  if (Wanted(level, report.channel)) std::fprintf(stderr, "%s\n", CodePage::ToUtf8(line).c_str());
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_recorder) g_recorder(report);
}

void Warn(const char* channel, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  EmitV(Level::Warn, channel, format, args);
  va_end(args);
}

void Fixme(const char* channel, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  EmitV(Level::Fixme, channel, format, args);
  va_end(args);
}

// Returns the recorder it replaces so a caller can put it back later; passing an empty recorder
// turns recording off.
Recorder SetRecorder(Recorder recorder) {
  std::lock_guard<std::mutex> guard(g_lock);
  Recorder previous = std::move(g_recorder);
  g_recorder = std::move(recorder);
  return previous;
}

}  // namespace ktn::diag
