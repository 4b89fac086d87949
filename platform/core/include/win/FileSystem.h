// The Win32 file-system calls the suite makes, over the Linux file system.
// Path texts go through ktn::paths (see <win/Paths.h>). Attributes: folders
// carry FILE_ATTRIBUTE_DIRECTORY, regular files FILE_ATTRIBUTE_ARCHIVE, other
// entries (devices, sockets) FILE_ATTRIBUTE_SYSTEM; FILE_ATTRIBUTE_READONLY is
// the owner's write bit clear.
#pragma once
#include <cstdio>
#include <string>
#include "CoreApi.h"

#include <win/Types.h>

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_CANCELLED 1223L

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW WIN32_FIND_DATA;
typedef LPWIN32_FIND_DATAW LPWIN32_FIND_DATA;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Searching a folder. The pattern's last component may hold '*' and '?'
// (matched without regard to ASCII case; "*.*" matches every name, "x*."
// names without a dot). Entries come sorted by name, "." and ".." first.
// Without wildcards the path itself is found (a folder or a file).
KTN_CORE_API HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
KTN_CORE_API BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
KTN_CORE_API BOOL FindClose(HANDLE find);

KTN_CORE_API DWORD GetFileAttributesW(LPCWSTR path);
// Only FILE_ATTRIBUTE_READONLY has an effect; the others are accepted.
KTN_CORE_API BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
KTN_CORE_API BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
KTN_CORE_API BOOL RemoveDirectoryW(LPCWSTR path);
// Refuses read-only files (ERROR_ACCESS_DENIED) as Windows does.
KTN_CORE_API BOOL DeleteFileW(LPCWSTR path);
KTN_CORE_API BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
KTN_CORE_API BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
KTN_CORE_API BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
// The temporary folder ($TMPDIR or /tmp) with a trailing '/'; the length.
KTN_CORE_API DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// Creates an empty, new file "<folder>/<3 letters of prefix><hex>.tmp".
KTN_CORE_API UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR name);

// Shell path helpers: true when the text has no folder part (no ':', '\' or '/').
KTN_CORE_API BOOL PathIsFileSpecW(LPCWSTR path);

// The C run time's path splitter: drive "X:", folder with its trailing
// separator, name, extension with its dot. Null outputs are skipped.
KTN_CORE_API void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);

// FILETIME from seconds since 1970 and back.
namespace ktn {
KTN_CORE_API FILETIME FileTimeFromUnix(long long seconds, long nanoseconds = 0);
KTN_CORE_API long long UnixFromFileTime(const FILETIME& time);

// A file written whole or not at all, without writing it under another name first: its bytes
// go to a file that has no name yet, in the folder (native path) where it is to stand, which is
// dropped with all of them when it is closed unnamed. Null where the system makes no such file
// (the caller then writes beside the target and renames). Unbuffered: the caller writes in
// large pieces.
KTN_CORE_API std::FILE* OpenNamelessFile(const std::string& folder);
// Gives the nameless file, all written, the name `target` (native path): a new target appears
// whole at once. One that stands there already (a file, a link, which is never followed) is
// replaced by the whole file, named `beside` first (a leftover there is removed, never
// followed); a folder of the name stays, and fails. A leftover at `beside` goes either way
// (unless the caller knows none can be there: a folder it made itself).
// The stream stays open: the caller closes it. False when the name cannot be given.
KTN_CORE_API bool NameNamelessFile(std::FILE* file, const std::string& target, const std::string& beside,
                                   bool besideMayHoldLeftover = true);
}  // namespace ktn

#define FindFirstFile FindFirstFileW
#define FindNextFile FindNextFileW
#define GetFileAttributes GetFileAttributesW
#define SetFileAttributes SetFileAttributesW
#define CreateDirectory CreateDirectoryW
#define RemoveDirectory RemoveDirectoryW
#define DeleteFile DeleteFileW
#define CopyFile CopyFileW
#define MoveFile MoveFileW
#define MoveFileEx MoveFileExW
#define GetTempPath GetTempPathW
#define GetTempFileName GetTempFileNameW
#define PathIsFileSpec PathIsFileSpecW
#define _tsplitpath _wsplitpath
