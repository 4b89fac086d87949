// Where the suite's path texts live on this system.
//
// The suite builds Windows path texts ("C:\Program Files\...\sys\", "\\srv\share\x").
// Every file-system call of the stand-in maps them here first:
//   - '\' and '/' are both separators; repeated separators collapse;
//   - a drive "X:" is the folder named by the environment variable KTN_DRIVE_X
//     (KTN_DRIVE_C for C:), by default $XDG_DATA_HOME/ktn/drives/x
//     (~/.local/share/ktn/drives/x); the folder is created on first use;
//   - a UNC path "\\server\share\rest" is <unc root>/server/share/rest, the UNC
//     root being KTN_UNC_ROOT, by default $XDG_DATA_HOME/ktn/unc (not created:
//     a server or share exists when its folder does);
//   - any other path (relative, or rooted like "/tmp/x") is taken as it stands.
// Paths that the stand-in hands back (module files, the temporary folder) are
// the system's own, with '/' separators; the suite's splitting helpers accept both.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <string>
#include <string_view>
#include <vector>

namespace ktn::paths {

// The system path (UTF-8) of a path text of the suite.
KTN_CORE_API std::string Native(std::wstring_view path);
// The folder of a drive letter (created when missing), without trailing '/'.
KTN_CORE_API std::string DriveRoot(wchar_t letter);
// The folder that holds UNC servers, without trailing '/'.
KTN_CORE_API std::string UncRoot();
// The user's data folder: $XDG_DATA_HOME, by default ~/.local/share.
KTN_CORE_API std::string DataHome();
// The text of a system path for the suite (UTF-8 to wide, unchanged otherwise).
KTN_CORE_API std::wstring FromNative(const std::string& native);

// Windows naming rules: a component may not contain < > : " | ? * or control
// characters (':' only as the drive's), nor be longer than 255 characters.
// ERROR_SUCCESS, ERROR_INVALID_NAME or ERROR_FILENAME_EXCED_RANGE. With
// allowWildcards, '*' and '?' pass in the last component.
KTN_CORE_API DWORD CheckName(std::wstring_view path, bool allowWildcards = false);

// The Windows last-error code for an errno of a call on the given system path
// (ENOENT is "file not found" when the parent folder exists, else "path not found").
KTN_CORE_API DWORD ErrorFromErrno(int err, const std::string& native);

// Windows' read-only attribute is the owner's write bit here. These checks
// hold whoever runs the process (also a privileged user).
KTN_CORE_API bool IsReadOnly(const std::string& native);
// True when files may be created in or removed from the folder.
KTN_CORE_API bool IsWritableFolder(const std::string& native);
// Creates a system folder and the folders on the way to it (those that exist stay).
KTN_CORE_API void MakeFolders(const std::string& native);
// The folder part of a system path ("." when it has none).
KTN_CORE_API std::string Parent(const std::string& native);
// The system path of the running program, and its folder; empty when unknown.
KTN_CORE_API std::string SelfPath();
KTN_CORE_API std::string SelfFolder();

// Whole-tree helpers on system paths (for the shell's file operations).
// MoveNative renames, or copies and removes across file systems; an existing
// target is replaced only when asked and never when it is a folder.
KTN_CORE_API bool MoveNative(const std::string& src, const std::string& dst, bool replace);
KTN_CORE_API bool CopyTreeNative(const std::string& src, const std::string& dst);
KTN_CORE_API bool RemoveTreeNative(const std::string& path);
// The names in a folder but "." and "..", in the system's order; false (errno
// set) when the folder cannot be read.
KTN_CORE_API bool FolderEntries(const std::string& native, std::vector<std::string>& names);

}  // namespace ktn::paths
