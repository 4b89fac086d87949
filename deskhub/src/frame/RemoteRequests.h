#pragma once

#include "DeskhubApi.h"

#include <win/Platform.h>

#include <deque>
#include <mutex>
#include <string>

// What other copies of the client may ask, as text lines: "show" (show the
// main frame) and "open <page name>" (open a displayed page). They arrive on
// the single-instance service's thread and are taken by the main frame on its
// own thread; nothing else crosses, and at most kMaxWaiting wait.
class DESKHUB_API CRemoteRequests {
 public:
  static constexpr size_t kMaxWaiting = 8;

  struct Request {
    enum Kind { kShow, kOpenPage } kind = kShow;
    CString page;
  };

  // Parses a request line (UTF-8); false for anything else.
  static bool Parse(const std::string& line, Request& request);
  // The line another copy sends for a request.
  static std::string ShowLine();
  static std::string OpenPageLine(const CString& page);

  // Any thread: keeps a request; false when it was not understood or too many wait.
  bool Push(const std::string& line);
  // The frame's thread.
  bool Pop(Request& request);

 private:
  std::mutex m_lock;
  std::deque<Request> m_waiting;
};
