/*
 * Claims the client's single per-user instance through ktn::SingleInstance under a fixed name and
 * the given runtime folder. ClaimOrForward either takes the lock or hands the request line to the
 * client that holds it. Publish, Unpublish and Release pass straight through to the service.
 */
#include "app/SingleInstance.h"

CSingleInstance::CSingleInstance(std::string folder) : m_instance(kName, std::move(folder)) {}

CSingleInstance::Claim CSingleInstance::ClaimOrForward(const std::string& request, CString& error, DWORD timeoutMs) {
  std::wstring why;
  // At most two rounds: a failed forward retries the lock once, and a second failed forward gives
  // NoAnswer with the last reason.
  for (int attempt = 0; attempt < 2; ++attempt) {
    switch (m_instance.Acquire(why)) {
      case ktn::SingleInstance::Status::First:
        return Claim::First;
      case ktn::SingleInstance::Status::Unsafe:
      case ktn::SingleInstance::Status::Failed:
        // An unsafe folder or a failure refuses at once, with no retry.
        error = why.c_str();
        return Claim::Refused;
      case ktn::SingleInstance::Status::Running:
        if (m_instance.Forward(request, timeoutMs, why)) return Claim::Forwarded;
        // The other client may have ended meanwhile: try the lock once more.
        break;
    }
  }
  error = why.c_str();
  return Claim::NoAnswer;
}

bool CSingleInstance::Publish(std::function<void(const std::string&)> handler) {
  return m_instance.Serve(std::move(handler));
}

void CSingleInstance::Unpublish() { m_instance.StopServing(); }

void CSingleInstance::Release() { m_instance.Release(); }
