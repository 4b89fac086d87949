// CFile: a binary file of the class library over a Linux file descriptor.
// Sharing modes are accepted and not enforced; the read-only attribute (the
// owner's write bit) refuses opening for writing, as on Windows.
#pragma once
#include "CoreApi.h"

#include <win/FileException.h>
#include <win/String.h>

class KTN_CORE_API CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens or throws a CFileException.
  CFile(LPCWSTR fileName, UINT openFlags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // False and the cause in error (when given) on failure; never throws.
  virtual BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr);
  // The rest throw a CFileException (as a pointer) on failure.
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void Close();
  // Closes without throwing.
  virtual void Abort();

  CString GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;
  CString GetFileTitle() const;
  bool IsOpen() const { return m_fd >= 0; }

  static void Remove(LPCWSTR fileName);

  // Locks the file against every other open of it, in this process or another, until
  // UnlockRange or Close; throws a CFileException (ERROR_LOCK_VIOLATION) when another holds it.
  // The range is accepted and the whole file is locked: the lock is a Linux flock, so any
  // program that locks the same file with flock takes turns with this one.
  virtual void LockRange(ULONGLONG pos, ULONGLONG count);
  virtual void UnlockRange(ULONGLONG pos, ULONGLONG count);

 protected:
  int m_fd = -1;
  UINT m_openFlags = 0;
  CString m_strFileName;
};
