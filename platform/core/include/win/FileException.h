// CFileException: why a file operation failed, with the Windows error code.
#pragma once
#include "CoreApi.h"

#include <win/Exception.h>

class KTN_CORE_API CFileException : public CException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  explicit CFileException(int cause = none, LONG osError = -1, LPCWSTR fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

  // The cause that a Windows error code stands for.
  static int OsErrorToException(LONG osError);
  static void ThrowOsError(LONG osError, LPCWSTR fileName = nullptr);
  static void ThrowErrno(int cause, LPCWSTR fileName = nullptr);

  BOOL GetErrorMessage(LPWSTR text, UINT maxChars, UINT* helpContext = nullptr) const override;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};
