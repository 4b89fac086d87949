/*
 * Emulates _wstat by checking a wide path, mapping it to a native one, calling stat and copying a
 * reduced set of fields.
 */
#include <win/Stat.h>

#include <win/FileSystem.h>
#include <win/Paths.h>

#include <cerrno>

int _wstat(const wchar_t* path, struct _stat* status) {
  std::string native;
  // Bad input is reported as ENOENT, like a missing file; stat failures keep stat's own errno.
  if (!path || !status || !*path || ktn::paths::CheckName(path) != ERROR_SUCCESS) {
    errno = ENOENT;
    return -1;
  }
  native = ktn::paths::Native(path);
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return -1;
  status->st_dev = static_cast<unsigned int>(st.st_dev);
  // Only directory or regular file, always readable, writable when the owner may write; a 0644
  // file gives _S_IFREG | _S_IREAD | _S_IWRITE.
  status->st_mode = static_cast<unsigned short>((S_ISDIR(st.st_mode) ? _S_IFDIR : _S_IFREG) | _S_IREAD |
                                                ((st.st_mode & S_IWUSR) ? _S_IWRITE : 0));
  status->st_nlink = static_cast<short>(st.st_nlink);
  status->st_size = st.st_size;
  status->st_atime = st.st_atim.tv_sec;
  status->st_mtime = st.st_mtim.tv_sec;
  status->st_ctime = st.st_ctim.tv_sec;
  return 0;
}
