#pragma once
// The file a drawing is saved to, replaced whole or not at all. The drawing is written into a
// new file beside the real target (a symbolic link is followed to the file it names, and stays
// a link) that takes the target's mode, owner where the user may give it, and extended
// attributes, then renamed over it. A target the user cannot write (the read-only attribute,
// no permission, a read-only file system), a folder or a device is refused before anything is
// written; every failure says why, and leaves the target as it was.
#include <cstdio>
#include <string>

class CadSaveTarget {
 public:
  explicit CadSaveTarget(std::wstring fileName) : m_name(std::move(fileName)) {}
  ~CadSaveTarget();
  CadSaveTarget(const CadSaveTarget&) = delete;
  CadSaveTarget& operator=(const CadSaveTarget&) = delete;

  // Checks the target and opens the new file to write into; false with error().
  bool open();
  FILE* file() const { return m_file; }
  // Writing into file() failed; errno then held the reason (0: none known).
  void writingFailed(int err);
  // Closes the new file, makes it durable and puts it in the target's place; false with error().
  bool commit();
  // "无法写入文件: <name>（<reason>）"
  const std::wstring& error() const { return m_error; }

  // The reason for a system error number, as the user reads it.
  static std::wstring reasonOf(int err);

 private:
  bool fail(const std::wstring& reason);
  void discard();

  std::wstring m_name;
  std::string m_real;  // the file the target names, symbolic links followed
  std::string m_temp;  // the new file beside it, while it is there
  FILE* m_file = nullptr;
  std::wstring m_error;
};
