#pragma once

#include "DeskhubApi.h"

#include <win/Platform.h>
#include <win/SingleInstance.h>

#include <functional>
#include <string>

// The client's one instance per user. The first client takes the lock and,
// once its main frame exists, answers the requests of later ones; a later
// client asks the first to show itself (waiting at most kForwardTimeoutMs) and
// ends. Only the request's text crosses: no handle, no pointer.
class DESKHUB_API CSingleInstance {
 public:
  static constexpr DWORD kForwardTimeoutMs = 10000;
  static constexpr const wchar_t* kName = L"deskhub";

  enum class Claim { First, Forwarded, NoAnswer, Refused };

  explicit CSingleInstance(std::string folder = {});

  // Takes the lock; when another client holds it, forwards the request line
  // to it. Refused: the runtime folder is not safe (the error says why).
  Claim ClaimOrForward(const std::string& request, CString& error, DWORD timeoutMs = kForwardTimeoutMs);
  // The first client starts answering; each request line goes to the handler
  // on the service's thread.
  bool Publish(std::function<void(const std::string&)> handler);
  void Unpublish();
  // Gives up the lock (and stops answering).
  void Release();

 private:
  ktn::SingleInstance m_instance;
};
