#include "database/CadSaveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>
#include <win/Paths.h>

namespace {

constexpr int kMostLinks = 40;

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The extended attributes of the file at path given to the open file fd; one the file system
// or the user's rights do not allow is left out.
void copyAttributes(const std::string& path, int fd) {
  ssize_t size = listxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names((size_t)size);
  size = listxattr(path.c_str(), names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    ssize_t n = getxattr(path.c_str(), name, nullptr, 0);
    if (n < 0) continue;
    value.resize((size_t)n);
    n = getxattr(path.c_str(), name, value.data(), value.size());
    if (n >= 0) fsetxattr(fd, name, value.data(), (size_t)n, 0);
  }
}

}  // namespace

CadSaveTarget::~CadSaveTarget() { discard(); }

std::wstring CadSaveTarget::reasonOf(int err) {
  switch (err) {
    case 0:
      return L"写入失败";
    case EACCES:
    case EPERM:
      return L"没有写入权限";
    case EROFS:
      return L"文件系统是只读的";
    case ENOSPC:
      return L"磁盘空间不足";
    case EDQUOT:
      return L"超出磁盘配额";
    case ENOENT:
    case ENOTDIR:
      return L"文件夹不存在";
    case EISDIR:
      return L"这是一个文件夹";
    case EFBIG:
      return L"文件太大";
    case EIO:
      return L"设备读写出错";
    case ELOOP:
      return L"符号链接层数太多";
    case ENAMETOOLONG:
      return L"文件名太长";
    case ETXTBSY:
    case EBUSY:
      return L"文件正被使用";
    default:
      return L"系统错误 " + std::to_wstring(err);
  }
}

bool CadSaveTarget::fail(const std::wstring& reason) {
  discard();
  m_error = L"无法写入文件: " + m_name + L"（" + reason + L"）";
  return false;
}

void CadSaveTarget::discard() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
}

bool CadSaveTarget::open() {
  m_error.clear();
  // The file the name leads to: a symbolic link is written through, never replaced (one that
  // names no file yet makes that file).
  m_real = ktn::paths::Native(m_name);
  if (m_real.empty()) return fail(reasonOf(ENOENT));
  struct stat st {};
  bool exists = false;
  for (int links = 0;; ++links) {
    if (::lstat(m_real.c_str(), &st) != 0) {
      if (errno != ENOENT) return fail(reasonOf(errno));
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      break;
    }
    if (links == kMostLinks) return fail(reasonOf(ELOOP));
    std::vector<char> buf((size_t)(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(m_real.c_str(), buf.data(), buf.size());
    if (n < 0) return fail(reasonOf(errno));
    std::string to(buf.data(), (size_t)n);
    m_real = to.front() == '/' ? to : folderOf(m_real) + "/" + to;
  }
  if (exists) {
    if (S_ISDIR(st.st_mode)) return fail(reasonOf(EISDIR));
    // A device or a pipe would be replaced by a file: refused.
    if (!S_ISREG(st.st_mode)) return fail(L"不是普通文件");
    // The read-only attribute (no write permission for the owner) holds even for the system's
    // administrator, as it does where the host comes from.
    if (!(st.st_mode & S_IWUSR)) return fail(L"文件是只读的");
    if (::access(m_real.c_str(), W_OK) != 0) return fail(reasonOf(errno));
  }
  // The new file beside it, under a name no other save takes.
  static std::atomic<unsigned> counter{0};
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    m_temp = m_real + ".ktn-tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      int err = errno;
      m_temp.clear();
      return fail(reasonOf(err));
    }
  }
  if (fd < 0) {
    m_temp.clear();
    return fail(reasonOf(EEXIST));
  }
  if (exists) {
    // Owner first: a change of owner takes away the set-id bits the mode then gives back.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, (uid_t)-1, st.st_gid);
    (void)::fchmod(fd, st.st_mode & 07777);
    copyAttributes(m_real, fd);
  }
  m_file = ::fdopen(fd, "wb");
  if (!m_file) {
    int err = errno;
    ::close(fd);
    return fail(reasonOf(err));
  }
  return true;
}

void CadSaveTarget::writingFailed(int err) {
  if (m_error.empty()) fail(reasonOf(err));
}

bool CadSaveTarget::commit() {
  if (!m_error.empty()) return false;
  if (!m_file) return fail(reasonOf(EBADF));
  if (std::fflush(m_file) != 0) return fail(reasonOf(errno));
  // On the disk before it takes the target's place: a crash leaves the old drawing or the new.
  if (::fsync(::fileno(m_file)) != 0 && errno != EINVAL) return fail(reasonOf(errno));
  FILE* f = m_file;
  m_file = nullptr;
  if (std::fclose(f) != 0) return fail(reasonOf(errno));
  if (::rename(m_temp.c_str(), m_real.c_str()) != 0) return fail(reasonOf(errno));
  m_temp.clear();
  return true;
}
