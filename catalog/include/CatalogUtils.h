// The folder layout under the install folder and the names of the catalogue
// files. Every call reads the product's entry afresh.
#pragma once

#include <win/Platform.h>

namespace CatalogUtils {

KTN_API CString GetRootDir();
KTN_API CString GetSysDir();
KTN_API CString GetPlatformDir();
// These are created, with missing parents, when they do not exist.
KTN_API CString GetTempDir();
KTN_API CString GetExternalDir();
KTN_API CString GetExternalSysDir();
KTN_API CString GetExternalSysXDir();

KTN_API CString GetProductRegFileName();
KTN_API CString GetCompInfoFileName();
KTN_API CString GetTopToolbarFileName();
KTN_API CString GetSpecialtyInfoFileName();
KTN_API CString GetKitPackCfgFileName();

KTN_API CString GetSoftName();
KTN_API CString GetMainVersion();
KTN_API CString GetFullVersion();

// Empties the text when it is "NULL" in any letter case.
KTN_API void ProcessNullString(CString& text);

// Whether a name taken from a catalogue or a package may be joined to its
// folder: not empty, not absolute, no drive or device prefix, no "." or ".."
// part, and, unless bAllowSubFolders, no folder part at all.
KTN_API bool IsSafeRelativeName(const CString& name, bool bAllowSubFolders = false);

}  // namespace CatalogUtils
