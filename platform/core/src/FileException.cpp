/*
 * Maps Windows error codes onto CFileException cause values, throws heap-allocated exceptions
 * built from either a code or a cause, and formats the user-facing message. ThrowOsError runs each
 * code through OsErrorToException, so the OS error and the cause always agree. ThrowErrno skips
 * that step and stores no OS error. GetErrorMessage picks a text by cause and adds the file name
 * after a colon when one is known.
 */
#include <win/FileException.h>

#include <win/FileSystem.h>

// Any code not listed here becomes genericException.
int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0:
      return none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_HANDLE:
    case ERROR_NO_MORE_FILES:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_NOT_SAME_DEVICE:
    case 15:   // ERROR_INVALID_DRIVE
    case 53:   // ERROR_BAD_NETPATH
    case 161:  // ERROR_BAD_PATHNAME
      return badPath;
    case 4:  // ERROR_TOO_MANY_OPEN_FILES
      return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case 19:  // ERROR_WRITE_PROTECT
      return accessDenied;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_LOCK_VIOLATION:
      return lockViolation;
    case 112:  // ERROR_DISK_FULL
      return diskFull;
    case 38:  // ERROR_HANDLE_EOF
      return endOfFile;
    case 131:  // ERROR_NEGATIVE_SEEK
      return badSeek;
    case ERROR_DIR_NOT_EMPTY:
      return removeCurrentDir;
    default:
      return genericException;
  }
}

void CFileException::ThrowOsError(LONG osError, LPCWSTR fileName) {
  // A zero code returns without throwing, so callers may pass a result through without testing it
  // first.
  if (osError == 0) return;
  throw new CFileException(OsErrorToException(osError), osError, fileName);
}

// The cause is given directly, so the OS error is stored as -1.
void CFileException::ThrowErrno(int cause, LPCWSTR fileName) { throw new CFileException(cause, -1, fileName); }

BOOL CFileException::GetErrorMessage(LPWSTR text, UINT maxChars, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (!text || !maxChars) return FALSE;
  // The table is indexed by m_cause, so its order must follow the cause values from none up to
  // endOfFile.
  static const wchar_t* const kTexts[] = {L"没有错误",       L"未知错误", L"找不到文件",       L"路径无效",
                                          L"打开的文件过多", L"拒绝访问", L"文件无效",         L"不能删除当前目录",
                                          L"目录已满",       L"定位错误", L"硬件输入输出错误", L"共享冲突",
                                          L"锁定冲突",       L"磁盘已满", L"已到文件末尾"};
  CString msg;
  // A cause outside the table falls back to the generic text.
  const wchar_t* what = m_cause >= 0 && m_cause <= endOfFile ? kTexts[m_cause] : kTexts[genericException];
  if (m_strFileName.IsEmpty())
    msg = what;
  else
    msg.Format(L"%s: %s", what, m_strFileName.GetString());
  // At most maxChars - 1 characters are copied and the last slot is always terminated, so a long
  // message is silently cut and maxChars of 1 gives an empty string.
  wcsncpy(text, msg, maxChars - 1);
  text[maxChars - 1] = 0;
  return TRUE;
}
