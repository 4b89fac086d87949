/*
 * Path and file helpers for the workbook code. Paths arrive as wide strings and are converted to
 * native form before any file system call. WriteReplacing writes to a temporary file beside the
 * target and then renames it over the target, so readers see either the old file or the complete
 * new one.
 */
#include <office/OfficeFiles.h>

#include <win/FileSystem.h>
#include <win/FormatMessage.h>
#include <win/Paths.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace office::OfficeFiles {
std::string ToNative(const std::wstring& path) { return ktn::paths::Native(path); }

// Two paths are the same when their native conversions match byte for byte; nothing is resolved or
// folded beyond what that conversion does.
bool SamePath(const std::wstring& a, const std::wstring& b) { return ToNative(a) == ToNative(b); }

std::wstring FileNamePart(const std::wstring& path) {
  // Either separator counts, so "C:\a/b.xlsx" gives "b.xlsx"; a path with no separator is returned
  // whole.
  size_t pos = path.find_last_of(L"\\/");
  return pos == std::wstring::npos ? path : path.substr(pos + 1);
}

bool Exists(const std::wstring& path) {
  std::error_code ec;
  // The error_code overload keeps a failed lookup from throwing, so an unreadable path reads as
  // absent. Directories also read as absent, and so does an empty path.
  return !path.empty() && std::filesystem::is_regular_file(ToNative(path), ec);
}

std::wstring TempFolder() {
  // The first call returns the size needed including the terminating null. The second call returns
  // the length without it, so the resize drops the trailing null character.
  std::wstring text(GetTempPathW(0, nullptr), L'\0');
  text.resize(GetTempPathW(DWORD(text.size()), text.data()));
  return text;
}

std::string SystemErrorText(int err, const std::string& native) {
  const DWORD code = ktn::paths::ErrorFromErrno(err, native);
  wchar_t buffer[512] = L"";
  CString text;
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, 512,
                     nullptr))
    text = buffer;
  else
    text.Format(L"系统错误 %u。", unsigned(code));
  // System messages end with a line break, which is trimmed so the text can be embedded in other
  // messages.
  text.TrimRight(L"\r\n");
  return text.ToUtf8();
}

bool WriteReplacing(const std::wstring& path, const std::function<bool(const std::string& tempPath)>& write,
                    std::string* error) {
  const std::string target = ToNative(path);
  // The temporary name is the target's name plus the process id, for example
  // "Book1.xlsx.~4242.tmp", in the target's own folder, so the rename stays within one file
  // system.
  const std::string temp = target + ".~" + std::to_string(::getpid()) + ".tmp";
  // When the writer fails it is expected to have recorded its own reason; *error is left untouched
  // here, and only the partial temp file is removed.
  if (!write(temp)) {
    std::remove(temp.c_str());
    return false;
  }
  std::error_code ec;
  // The rename replaces an existing target. On failure the error text names the target, not the
  // temp file.
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    if (error) *error = SystemErrorText(ec.value(), target);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
}  // namespace office::OfficeFiles
