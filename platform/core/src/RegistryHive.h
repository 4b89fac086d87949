// One hive of the registry store: the tree of keys in memory, kept in step with
// its file under a lock file. See <win/Registry.h> for the file format.
#pragma once

#include <win/Types.h>

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ktn {

struct RegistryValue {
  std::wstring name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct RegistryNode {
  std::wstring name;
  // Subkeys by their folded name, so they enumerate in name order.
  std::map<std::wstring, std::unique_ptr<RegistryNode>> children;
  std::vector<RegistryValue> values;

  RegistryNode* Child(const std::wstring& name) const;
  RegistryValue* Value(const std::wstring& name);
};

class RegistryHive {
 public:
  explicit RegistryHive(std::string file);
  ~RegistryHive();
  RegistryHive(const RegistryHive&) = delete;
  RegistryHive& operator=(const RegistryHive&) = delete;

  // The hive of a file; one object per file and process.
  static std::shared_ptr<RegistryHive> ForFile(const std::string& file);

  // Runs fn on the current tree under the shared lock.
  template <class Fn>
  LONG Read(Fn fn) {
    std::lock_guard<std::mutex> guard(m_mutex);
    LONG rc = Lock(false);
    if (rc != ERROR_SUCCESS) return rc;
    rc = Refresh();
    if (rc == ERROR_SUCCESS) rc = fn(m_root);
    Unlock();
    return rc;
  }

  // Runs fn on the current tree under the exclusive lock; fn sets changed when
  // it changed the tree, which is then written back before the lock goes.
  template <class Fn>
  LONG Write(Fn fn) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (IsReadOnly()) return ERROR_ACCESS_DENIED;
    LONG rc = Lock(true);
    if (rc != ERROR_SUCCESS) return rc;
    rc = Refresh();
    bool changed = false;
    if (rc == ERROR_SUCCESS) rc = fn(m_root, changed);
    if (changed) {
      LONG saved = Save();
      if (rc == ERROR_SUCCESS) rc = saved;
    }
    Unlock();
    return rc;
  }

  // The text form of a tree and back (exposed for tests).
  static std::string Format(const RegistryNode& root);
  static void Parse(const std::string& text, RegistryNode& root);

  static std::wstring Fold(const std::wstring& name);

  // A hive file without its owner's write bit is read-only to every process,
  // as the machine's hive is to an ordinary user.
  bool IsReadOnly() const;

 private:
  LONG Lock(bool exclusive);
  void Unlock();
  LONG Refresh();
  LONG Save();

  std::string m_file;
  std::mutex m_mutex;
  int m_lockFd = -1;
  pid_t m_lockPid = 0;   // a child process opens the lock file again
  bool m_known = false;  // the tree matches the file state below
  bool m_exists = false;
  ino_t m_ino = 0;
  off_t m_size = 0;
  long long m_mtimeNs = 0;
  RegistryNode m_root;
};

}  // namespace ktn
