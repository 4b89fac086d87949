/*
 * Gives the processes of one user a shared name, backed by a file in the objects folder, and uses
 * byte locks on that file to track who holds it. Open creates or opens the file, then tries a
 * write lock on byte 0. Getting that lock means no one else holds the name, so the file is emptied
 * and the lock is turned into a read lock; otherwise Open waits for a read lock. The destructor
 * drops its lock and then tries the write lock, so only a holder that finds no other reader
 * unlinks the file.
 */
#include "NamedObject.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace ktn {
namespace {

// KTN_OBJECTS_DIR wins when set and non-empty, then XDG_RUNTIME_DIR/ktn-objects, then a folder
// under /tmp keyed by the uid.
std::string ObjectsFolder() {
  if (const char* dir = std::getenv("KTN_OBJECTS_DIR"); dir && *dir) return dir;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) return std::string(run) + "/ktn-objects";
  return "/tmp/ktn-objects-" + std::to_string(::getuid());
}

std::string FileName(const std::wstring& name) {
  std::wstring n = name;
  for (const wchar_t* prefix : {L"Global\\", L"Local\\"}) {
    std::wstring p(prefix);
    if (n.compare(0, p.size(), p) == 0) n = n.substr(p.size());
  }
  std::string out;
  for (wchar_t wc : n) {
    uint32_t c = static_cast<uint32_t>(wc);
    bool plain =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%%%X.", c);
      out += buf;
    }
  }
  return out;
}

// F_OFD locks belong to the open file rather than the process, so two handles in one process
// exclude each other too. EINTR is retried; any other failure, including a conflict when not
// waiting, returns false.
bool SetLock(int fd, short type, off_t start, bool wait) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

std::unique_ptr<NamedObject> NamedObject::Open(const std::wstring& name, const char* kind, bool create, bool& existed,
                                               DWORD& error) {
  existed = false;
  error = ERROR_SUCCESS;
  std::string folder = ObjectsFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string path = folder + "/" + kind + "-" + FileName(name);
  // Retries when the locked file is no longer the one at the path; after 100 such tries it gives
  // up with ERROR_ACCESS_DENIED.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
      error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
      return nullptr;
    }
    bool first = SetLock(fd, F_WRLCK, 0, false);
    if (first && !create) {
      // Left behind by a process that ended: nobody holds it.
      ::close(fd);
      error = ERROR_FILE_NOT_FOUND;
      return nullptr;
    }
    if (first) {
      if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        error = ERROR_ACCESS_DENIED;
        return nullptr;
      }
      SetLock(fd, F_RDLCK, 0, false);  // converts atomically
    } else if (!SetLock(fd, F_RDLCK, 0, true)) {
      ::close(fd);
      error = ERROR_ACCESS_DENIED;
      return nullptr;
    }
    // A last holder may have removed the file between our open and our lock.
    struct stat mine, now;
    if (::fstat(fd, &mine) == 0 && ::stat(path.c_str(), &now) == 0 && mine.st_ino == now.st_ino &&
        mine.st_dev == now.st_dev) {
      std::unique_ptr<NamedObject> object(new NamedObject);
      object->m_fd = fd;
      object->m_path = path;
      existed = !first;
      return object;
    }
    ::close(fd);
  }
  error = ERROR_ACCESS_DENIED;
  return nullptr;
}

NamedObject::~NamedObject() {
  if (m_fd < 0) return;
  SetLock(m_fd, F_UNLCK, 0, false);
  // After dropping its own read lock, the write lock succeeds only if no other holder keeps a read
  // lock, so only the last holder removes the file.
  if (SetLock(m_fd, F_WRLCK, 0, false)) ::unlink(m_path.c_str());
  ::close(m_fd);
}

bool NamedObject::TryLockByte(off_t byte) { return SetLock(m_fd, F_WRLCK, byte, false); }

void NamedObject::UnlockByte(off_t byte) { SetLock(m_fd, F_UNLCK, byte, false); }

}  // namespace ktn
