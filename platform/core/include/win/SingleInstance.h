// One running copy of a program per user: a lock file (flock) and a Unix socket
// in a private runtime folder of the user.
//
// The folder is KTN_RUNTIME_DIR, else "$XDG_RUNTIME_DIR/ktn", else
// "/tmp/ktn-<uid>". It is made with mode 0700 and used only when it is a real
// folder (not a link) owned by the user with no access for anyone else: a folder
// another user made or opened up is refused, so no one else can hold the lock or
// answer on the socket. The kernel drops the lock of a process that ends however
// it ends; the socket file it leaves is removed by the next holder of the lock.
//
// The first copy holds "<name>.lock" and, once it can answer, listens on
// "<name>.sock". A later copy finds the lock held, connects (waiting at most the
// time it is given, also while the first copy is still starting), sends one line
// of text and waits for the first copy's "ok". Only text crosses: the first copy
// decides what a request means.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <functional>
#include <memory>
#include <string>

namespace ktn {

class KTN_CORE_API SingleInstance {
 public:
  enum class Status {
    First,    // this process holds the lock
    Running,  // another process of the user holds it
    Unsafe,   // the folder or a file in it is not the user's own
    Failed    // the folder or the lock file could not be made
  };

  // name: the program's name, a plain file name; folder: empty for the
  // default runtime folder above.
  explicit SingleInstance(std::wstring name, std::string folder = {});
  // Stops answering, removes the socket and gives up the lock.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock without waiting. error: why not, for Unsafe and Failed.
  Status Acquire(std::wstring& error);
  bool IsFirst() const;

  // The first copy starts answering: every request line (at most
  // kMaxRequestBytes, without its line end) is handed to the handler on a thread
  // of the service, one at a time; the sender hears "ok" once the handler
  // returned. Only processes of the same user are heard. False when not the
  // first copy or the socket cannot be made.
  using Handler = std::function<void(const std::string& request)>;
  bool Serve(Handler handler);
  // Ends the answering (waits for a handler that runs); the lock stays.
  void StopServing();
  // Ends the answering and gives up the lock.
  void Release();

  // A later copy: sends one request line to the first copy and waits for its
  // answer, at most timeoutMs in all. False (error set) when no copy answered.
  bool Forward(const std::string& request, DWORD timeoutMs, std::wstring& error);

  // The runtime folder used and the paths of the two files.
  const std::string& Folder() const;
  std::string LockPath() const;
  std::string SocketPath() const;

  static std::string DefaultFolder();
  static constexpr size_t kMaxRequestBytes = 1024;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace ktn
