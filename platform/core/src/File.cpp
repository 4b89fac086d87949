/*
 * Implements CFile on a POSIX descriptor (m_fd, which is -1 while closed). Open checks the
 * Windows-style name and turns it into a native path with ktn::paths. Before calling open, it
 * repeats Windows' checks for folders, read-only files and missing or unwritable parents, so
 * callers see the same error codes Windows would give. The other members require an open
 * descriptor. They throw heap-allocated CFileException objects through ThrowOsError, with errno
 * translated by ErrorFromErrno.
 */
#include <win/File.h>

#include <win/FileSystem.h>
#include <win/Paths.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void ThrowLast(LPCWSTR name) { CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), name); }

void ThrowErr(int err, const std::string& native, LPCWSTR name) {
  CFileException::ThrowOsError(static_cast<LONG>(ktn::paths::ErrorFromErrno(err, native)), name);
}

}  // namespace

CFile::CFile(LPCWSTR fileName, UINT openFlags) {
  CFileException error;
  // Open fills a stack exception, and its cause and OS error are copied into a new heap exception
  // that is thrown by pointer.
  if (!Open(fileName, openFlags, &error)) throw new CFileException(error.m_cause, error.m_lOsError, fileName);
}

CFile::~CFile() {
  if (m_fd >= 0) close(m_fd);
}

BOOL CFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error) {
  // Reopening an open CFile drops the previous descriptor without reporting any error from closing
  // it.
  if (m_fd >= 0) Abort();
  // Records the code as the last error and, when the caller passed an exception, as its cause, OS
  // error and file name; it always yields FALSE.
  auto fail = [&](DWORD code) {
    SetLastError(code);
    if (error) {
      error->m_lOsError = static_cast<LONG>(code);
      error->m_cause = CFileException::OsErrorToException(static_cast<LONG>(code));
      error->m_strFileName = fileName;
    }
    return FALSE;
  };
  if (!fileName || !*fileName) return fail(ERROR_PATH_NOT_FOUND);
  DWORD bad = ktn::paths::CheckName(fileName);
  if (bad != ERROR_SUCCESS) return fail(bad);
  std::string native = ktn::paths::Native(fileName);
  // The low two bits pick the access: modeWrite gives O_WRONLY, modeReadWrite gives O_RDWR, and
  // any other value opens read-only.
  UINT access = openFlags & 3;
  int flags = O_CLOEXEC;
  flags |= access == modeWrite ? O_WRONLY : access == modeReadWrite ? O_RDWR : O_RDONLY;
  bool writing = access != modeRead;
  struct stat st;
  bool exists = stat(native.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  // A file whose owner write bit is clear counts as read-only, the same rule AttributesOf uses, so
  // opening it for writing is refused here whatever open itself would allow.
  if (writing && exists && !(st.st_mode & S_IWUSR)) return fail(ERROR_ACCESS_DENIED);
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    // modeCreate truncates an existing file unless modeNoTruncate is also set.
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
    // For a new file, a missing parent yields ERROR_PATH_NOT_FOUND and an unwritable parent yields
    // ERROR_ACCESS_DENIED; both are checked before the open.
    if (!exists) {
      std::string parent = ktn::paths::Parent(native);
      struct stat pt;
      if (stat(parent.c_str(), &pt) != 0 || !S_ISDIR(pt.st_mode)) return fail(ERROR_PATH_NOT_FOUND);
      if (!ktn::paths::IsWritableFolder(parent)) return fail(ERROR_ACCESS_DENIED);
    }
  }
  int fd = open(native.c_str(), flags, 0666);
  if (fd < 0) return fail(ktn::paths::ErrorFromErrno(errno, native));
  m_fd = fd;
  m_openFlags = openFlags;
  m_strFileName = fileName;
  // On success a supplied exception is reset to its default state, so a stale cause from an
  // earlier call is not left behind.
  if (error) *error = CFileException();
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_fd < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  UINT done = 0;
  // Keeps reading until count bytes arrive or end of file is reached, retrying on EINTR, so a
  // short result only means end of file.
  while (done < count) {
    ssize_t n = read(m_fd, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErr(errno, m_strFileName.ToUtf8(), m_strFileName);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  UINT done = 0;
  // Loops until every byte is written and retries on EINTR; any other error throws, leaving an
  // unknown part of the buffer already written.
  while (done < count) {
    ssize_t n = write(m_fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErr(errno, m_strFileName.ToUtf8(), m_strFileName);
    }
    done += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_fd < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  off_t pos = lseek(m_fd, offset, whence);
  // 131 maps to the badSeek cause in OsErrorToException.
  if (pos < 0) CFileException::ThrowOsError(131, m_strFileName);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const {
  off_t pos = m_fd >= 0 ? lseek(m_fd, 0, SEEK_CUR) : -1;
  if (pos < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (m_fd < 0 || fstat(m_fd, &st) != 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::Close() {
  if (m_fd >= 0) {
    int r = close(m_fd);
    // The descriptor is cleared before any throw, so the destructor never closes it a second time.
    m_fd = -1;
    if (r != 0) ThrowErr(errno, m_strFileName.ToUtf8(), m_strFileName);
  }
}

void CFile::LockRange(ULONGLONG, ULONGLONG) {
  if (m_fd < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  // Takes a non-blocking flock on the whole file whatever the range arguments are. A lock already
  // held elsewhere throws ERROR_LOCK_VIOLATION instead of waiting.
  while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) CFileException::ThrowOsError(ERROR_LOCK_VIOLATION, m_strFileName);
    ThrowErr(errno, m_strFileName.ToUtf8(), m_strFileName);
  }
}

void CFile::UnlockRange(ULONGLONG, ULONGLONG) {
  if (m_fd < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  if (flock(m_fd, LOCK_UN) != 0) ThrowErr(errno, m_strFileName.ToUtf8(), m_strFileName);
}

// Unlike Close, this never throws and ignores the result of close.
void CFile::Abort() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

CString CFile::GetFileName() const {
  // Either kind of separator counts. ReverseFind gives -1 when there is none, so Mid(0) returns
  // the whole name; "C:\\a\\b.txt" gives "b.txt".
  int sep = std::max(m_strFileName.ReverseFind(L'\\'), m_strFileName.ReverseFind(L'/'));
  return m_strFileName.Mid(sep + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  // Only the last dot is cut, so "b.txt" gives "b" and "x.tar.gz" gives "x.tar"; a name without a
  // dot is returned unchanged.
  int dot = name.ReverseFind(L'.');
  return dot < 0 ? name : name.Left(dot);
}

void CFile::Remove(LPCWSTR fileName) {
  // DeleteFileW leaves its reason in the last error, which ThrowLast turns into the exception.
  if (!DeleteFileW(fileName)) ThrowLast(fileName);
}
