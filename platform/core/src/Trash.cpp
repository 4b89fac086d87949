/*
 * Moves a file or directory into a per-user trash folder under the data home, using the files/info
 * layout with one .trashinfo record per trashed item. Move resolves the item's absolute path
 * through Absolute and reserves a unique name by exclusively creating the record. It then writes
 * the percent-encoded original path from Encode and the local deletion time, and finally moves the
 * item. Errors are reported through SetLastError.
 */
#include <win/Trash.h>

#include <win/Clock.h>
#include <win/Paths.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ktn::trash {

namespace {

std::string Encode(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Absolute(const std::string& native) {
  std::string parent = ktn::paths::Parent(native);
  std::string name = native.substr(native.find_last_of('/') == std::string::npos ? 0 : native.find_last_of('/') + 1);
  char buf[PATH_MAX];
  // Only the parent is resolved, so a symlink keeps its own name rather than its target's; if
  // resolution fails, the path is used as given.
  if (!realpath(parent.c_str(), buf)) return native;
  std::string abs(buf);
  if (abs.back() != '/') abs += '/';
  return abs + name;
}

}  // namespace

std::string Folder() { return ktn::paths::DataHome() + "/Trash"; }

bool Move(const std::string& nativeIn, std::string* trashedName) {
  std::string native = nativeIn;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  struct stat st;
  // lstat rather than stat, so a dangling symlink can still be trashed.
  if (lstat(native.c_str(), &st) != 0) {
    SetLastError(ktn::paths::ErrorFromErrno(errno, native));
    return false;
  }
  std::string folder = Folder();
  std::string files = folder + "/files", info = folder + "/info";
  std::string parentOfFolder = ktn::paths::Parent(folder);
  // Each level is created in turn with owner-only access; one that already exists is accepted.
  for (const std::string& dir : {parentOfFolder, folder, files, info}) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      SetLastError(ktn::paths::ErrorFromErrno(errno, dir));
      return false;
    }
  }
  std::string abs = Absolute(native);
  std::string base = abs.substr(abs.rfind('/') + 1);
  // Reserve a free name by creating its .trashinfo exclusively.
  std::string name, infoPath;
  int fd = -1;
  for (int n = 1; n < 10000 && fd < 0; ++n) {
    // Tries base, then base.2, base.3 and so on, skipping names already used under files.
    name = n == 1 ? base : base + "." + std::to_string(n);
    infoPath = info + "/" + name + ".trashinfo";
    struct stat taken;
    if (lstat((files + "/" + name).c_str(), &taken) == 0) continue;
    fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // EEXIST means the record name is taken, so the next name is tried; any other error ends the
    // search.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[64];
  std::snprintf(date, sizeof date, "%04u-%02u-%02uT%02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  std::string record = "[Trash Info]\nPath=" + Encode(abs) + "\nDeletionDate=" + date + "\n";
  bool written = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  close(fd);
  std::string target = files + "/" + name;
  if (!written || !ktn::paths::MoveNative(native, target, false)) {
    DWORD err = written ? GetLastError() : ERROR_ACCESS_DENIED;
    // The record is removed so no info file is left without its item; the move's own error is
    // kept.
    unlink(infoPath.c_str());
    SetLastError(err);
    return false;
  }
  if (trashedName) *trashedName = name;
  return true;
}

}  // namespace ktn::trash
