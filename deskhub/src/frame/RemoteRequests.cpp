/*
 * Parses the request lines other copies send and queues them first in, first out under a mutex.
 * Push can run on any thread while Pop runs on the frame's thread.
 */
#include "frame/RemoteRequests.h"

namespace {
constexpr char kShow[] = "show";
constexpr char kOpen[] = "open ";
}  // namespace

bool CRemoteRequests::Parse(const std::string& line, Request& request) {
  if (line == kShow) {
    request = Request{};
    return true;
  }
  // The line needs the prefix and at least one character after it: "open " alone is refused, and
  // "open x" gives the page "x".
  if (line.compare(0, sizeof kOpen - 1, kOpen) == 0 && line.size() > sizeof kOpen - 1) {
    // Any control character in the decoded name refuses the whole line.
    std::wstring page = CodePage::FromUtf8(line.substr(sizeof kOpen - 1));
    for (wchar_t c : page)
      if (c < 0x20) return false;
    request.kind = Request::kOpenPage;
    request.page = page.c_str();
    return true;
  }
  return false;
}

std::string CRemoteRequests::ShowLine() { return kShow; }

std::string CRemoteRequests::OpenPageLine(const CString& page) {
  return kOpen + CodePage::ToUtf8(static_cast<LPCWSTR>(page));
}

bool CRemoteRequests::Push(const std::string& line) {
  Request request;
  if (!Parse(line, request)) return false;
  std::lock_guard g(m_lock);
  if (m_waiting.size() >= kMaxWaiting) return false;
  m_waiting.push_back(request);
  return true;
}

bool CRemoteRequests::Pop(Request& request) {
  std::lock_guard g(m_lock);
  if (m_waiting.empty()) return false;
  request = m_waiting.front();
  m_waiting.pop_front();
  return true;
}
