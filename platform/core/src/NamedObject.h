// A name shared by the processes of the user: a file in the folder of named
// objects, held open by every handle to the name. Each holder keeps a read lock
// on the file's first byte; a holder that finds no other lock there is the first
// (the name did not exist) and the last one to close removes the file.
#pragma once

#include <win/Types.h>

#include <memory>
#include <string>

namespace ktn {

class NamedObject {
 public:
  ~NamedObject();
  NamedObject(const NamedObject&) = delete;
  NamedObject& operator=(const NamedObject&) = delete;

  // Opens the name of a kind ("mutex", "mapping"). With create false a name no
  // one holds gives null and ERROR_FILE_NOT_FOUND in error. existed tells
  // whether another holder had the name open; a new name starts with an empty
  // file.
  static std::unique_ptr<NamedObject> Open(const std::wstring& name, const char* kind, bool create, bool& existed,
                                           DWORD& error);

  int Fd() const { return m_fd; }
  // An exclusive lock on one byte (1 and up) of the file, shared by no other
  // holder in any process; waits never.
  bool TryLockByte(off_t byte);
  void UnlockByte(off_t byte);

 private:
  NamedObject() = default;
  int m_fd = -1;
  std::string m_path;
};

}  // namespace ktn
