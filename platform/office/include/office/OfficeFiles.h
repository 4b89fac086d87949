// File names of the spreadsheet application and the database connection: the
// suite's texts keep backslashes (and drive letters); the file system sees the
// stand-in's system path of them (<win/Paths.h>).
#pragma once
#include "OfficeApi.h"

#include <functional>
#include <string>

#include <win/Platform.h>

namespace office::OfficeFiles {
// The system path, as every file call of the stand-in maps it.
KTN_OFFICE_API std::string ToNative(const std::wstring& path);
// Whether two path texts name the same file (their system paths are equal).
KTN_OFFICE_API bool SamePath(const std::wstring& a, const std::wstring& b);
// The part after the last separator.
KTN_OFFICE_API std::wstring FileNamePart(const std::wstring& path);
KTN_OFFICE_API bool Exists(const std::wstring& path);
// The stand-in's temporary folder (GetTempPath), ending in a separator.
KTN_OFFICE_API std::wstring TempFolder();
// Writes a file through a temporary file beside it, then puts it in place; a
// failed write leaves an existing file as it was. When the file cannot be put
// in place, error (UTF-8) says why in the system's words.
KTN_OFFICE_API bool WriteReplacing(const std::wstring& path,
                                   const std::function<bool(const std::string& tempPath)>& write,
                                   std::string* error = nullptr);
// The system's words (Chinese, as FormatMessage gives them) for an errno of a
// call on the system path, without the line break; UTF-8.
KTN_OFFICE_API std::string SystemErrorText(int err, const std::string& native);
}  // namespace office::OfficeFiles
