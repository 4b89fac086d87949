/*
 * Maps Windows-style paths onto the native file system and turns errno values back into Windows
 * error codes. Drive letters map to folders given by KTN_DRIVE_<letter> or under the data home.
 * Paths that start with two separators go under the UNC root. Native joins the mapped root with
 * the rest of the path in UTF-8, and CheckName validates a Windows name before it is mapped.
 */
#include <win/Paths.h>

#include <win/CodePage.h>
#include <win/FileSystem.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace ktn::paths {

namespace {

bool IsSep(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

// Calls mkdir on each prefix that ends before a '/' and on the whole path, ignoring failures, so
// levels that already exist are passed over; the leading '/' of an absolute path is not treated as
// a level.
void MakeFolders(const std::string& path) {
  std::string level;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      level = path.substr(0, i);
      mkdir(level.c_str(), 0777);
    }
  }
}

// Example: 'c' or 'C' reads KTN_DRIVE_C and otherwise falls back to <data home>/ktn/drives/c.
// Trailing slashes are trimmed, and the folder is created when stat fails.
std::string DriveRoot(wchar_t letter) {
  char up = static_cast<char>(letter >= L'a' && letter <= L'z' ? letter - 32 : letter);
  char low = static_cast<char>(up + 32);
  std::string var = std::string("KTN_DRIVE_") + up;
  const char* env = std::getenv(var.c_str());
  std::string root = env && *env ? env : DataHome() + "/ktn/drives/" + low;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  struct stat st;
  if (stat(root.c_str(), &st) != 0) MakeFolders(root);
  return root;
}

std::string UncRoot() {
  const char* env = std::getenv("KTN_UNC_ROOT");
  std::string root = env && *env ? env : DataHome() + "/ktn/unc";
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// Example: L"C:\\a\\\\b\\" gives <drive root>/a/b/. Backslashes become '/', repeated separators
// collapse, and a separator right after the drive or UNC prefix is dropped.
std::string Native(std::wstring_view path) {
  std::string prefix;
  size_t start = 0;
  if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) {
    prefix = UncRoot() + "/";
    start = 2;
  } else if (path.size() >= 2 && path[1] == L':' &&
             ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'))) {
    prefix = DriveRoot(path[0]) + "/";
    start = 2;
  }
  std::wstring rest;
  rest.reserve(path.size());
  for (size_t i = start; i < path.size(); ++i) {
    wchar_t c = path[i] == L'\\' ? L'/' : path[i];
    if (c == L'/' && !rest.empty() && rest.back() == L'/') continue;
    if (c == L'/' && rest.empty() && !prefix.empty()) continue;
    rest += c;
  }
  std::string out = prefix + CodePage::ToUtf8(rest);
  // A bare root such as L"C:\\" would end in the prefix's '/'; that slash is trimmed so the result
  // is the root itself.
  if (out.size() > 1 && out.back() == '/' && !prefix.empty() && out.size() == prefix.size()) out.pop_back();
  return out;
}

std::wstring FromNative(const std::string& native) { return CodePage::FromUtf8(native); }

// Each component between separators may hold at most 255 characters. Control characters and < > "
// | are refused anywhere in the path.
DWORD CheckName(std::wstring_view path, bool allowWildcards) {
  size_t lastSep = path.find_last_of(L"\\/");
  size_t lastStart = lastSep == std::wstring_view::npos ? 0 : lastSep + 1;
  size_t componentLength = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    wchar_t c = path[i];
    if (IsSep(c)) {
      componentLength = 0;
      continue;
    }
    ++componentLength;
    if (componentLength > 255) return ERROR_FILENAME_EXCED_RANGE;
    if (c < 32) return ERROR_INVALID_NAME;
    switch (c) {
      case L'<':
      case L'>':
      case L'"':
      case L'|':
        return ERROR_INVALID_NAME;
      case L':':
        // A colon is accepted only as the second character, as in a drive letter.
        if (i != 1) return ERROR_INVALID_NAME;
        break;
      case L'*':
      case L'?':
        // Wildcards pass only when allowed and only in the last component.
        if (!allowWildcards || i < lastStart) return ERROR_INVALID_NAME;
        break;
      default:
        break;
    }
  }
  return ERROR_SUCCESS;
}

std::string SelfPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string SelfFolder() {
  std::string path = SelfPath();
  return path.substr(0, path.rfind('/'));
}

// Example: "/a/b/" gives "/a", "/a" gives "/", and a name with no slash gives ".".
std::string Parent(const std::string& native) {
  size_t end = native.size();
  while (end > 1 && native[end - 1] == '/') --end;
  size_t slash = native.rfind('/', end - 1);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

DWORD ErrorFromErrno(int err, const std::string& native) {
  switch (err) {
    // ENOENT becomes ERROR_FILE_NOT_FOUND when the parent folder exists and ERROR_PATH_NOT_FOUND
    // when it does not.
    case ENOENT: {
      struct stat st;
      std::string parent = Parent(native);
      return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
      return 4;  // ERROR_TOO_MANY_OPEN_FILES
    case ENOSPC:
      return 112;  // ERROR_DISK_FULL
    case EXDEV:
      return 17;  // ERROR_NOT_SAME_DEVICE
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return 31;  // ERROR_GEN_FAILURE
  }
}

// False when the path cannot be stat'ed; only the owner's write bit is checked.
bool IsReadOnly(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

// Needs a folder with the owner write bit set that this process may both write and search.
bool IsWritableFolder(const std::string& native) {
  struct stat st;
  if (stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return (st.st_mode & S_IWUSR) && access(native.c_str(), W_OK | X_OK) == 0;
}

}  // namespace ktn::paths
