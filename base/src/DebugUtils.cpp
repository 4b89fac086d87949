#include "DebugUtils.h"

#include <mutex>

namespace {

const DWORD kTraceTag = 0x6E697774;  // "twin"
const int kTraceBufferChars = 4096;

// The trace buffer is shared by every thread that traces; the lock keeps one
// message whole while it is formatted and sent.
std::mutex g_traceLock;
TCHAR g_traceBuffer[kTraceBufferChars];

void Send(LPCTSTR text) {
  std::string ansi = CodePage::ToAnsi(text);
  ktn::trace::Send(kTraceTag, ansi.data(), ansi.size());
}

}  // namespace

namespace DebugUtils {

void DebugPrintf(LPCTSTR lpszFormat, ...) {
  if (!lpszFormat || !ktn::trace::ViewerPresent()) return;
  std::lock_guard<std::mutex> guard(g_traceLock);
  va_list args;
  va_start(args, lpszFormat);
  CString text;
  text.FormatV(lpszFormat, args);
  va_end(args);
  int n = std::min(text.GetLength(), kTraceBufferChars - 1);
  wmemcpy(g_traceBuffer, text.GetString(), static_cast<size_t>(n));
  g_traceBuffer[n] = 0;
  Send(g_traceBuffer);
}

void DebugPrintf(int n) { DebugPrintf(_T("%d\n"), n); }

void DebugPrintf(double d) { DebugPrintf(_T("%f\n"), d); }

}  // namespace DebugUtils
