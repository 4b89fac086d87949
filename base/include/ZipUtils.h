// ZipUtils: unpacking a zip archive into a folder and packing a folder tree
// into a new archive, over minizip and zlib.
//
// Results are the zip layer's codes: 0 for success, minizip's codes (negative,
// as DWORD) or these. Entry names are written with '/' and in UTF-8 (flagged as
// such); names read accept '\' too, and names without the UTF-8 flag are GBK.
#pragma once

#include <win/Platform.h>

namespace ZipUtils {

// An entry whose name leaves the target folder (a "..", an absolute, drive or
// UNC name) or that is a symbolic link: nothing of it is written.
const DWORD ZIP_ERROR_UNSAFE_ENTRY = static_cast<DWORD>(-110);
// An entry's file or folder could not be written.
const DWORD ZIP_ERROR_CANNOT_WRITE = static_cast<DWORD>(-111);

// Unpacks every entry below targetFolder (the zip file's folder when empty);
// names gets the names of the entries unpacked, in archive order. Stops at the
// first entry that cannot be unpacked and returns its code.
AFX_EXT_CLASS DWORD ExtractZipToDir(LPCTSTR lpszZipFile, CStringArray& arrNames, LPCTSTR lpszTargetFolder);
// Packs every file and folder below sourceFolder into the new archive
// targetFolder + zipFileName (targetFolder empty: the source folder), under
// relative names; the archive itself is never packed into itself.
AFX_EXT_CLASS DWORD CompressFilesToZip(LPCTSTR lpszSourceFolder, LPCTSTR lpszZipFileName, LPCTSTR lpszTargetFolder);

}  // namespace ZipUtils
