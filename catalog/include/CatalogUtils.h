// The folder layout under the install folder and the names of the catalogue
// files. Every call reads the product's entry afresh.
#pragma once
#include "CatalogApi.h"

#include <win/Platform.h>

namespace CatalogUtils {

CATALOG_API CString GetRootDir();
CATALOG_API CString GetSysDir();
CATALOG_API CString GetPlatformDir();
// These are created, with missing parents, when they do not exist.
CATALOG_API CString GetTempDir();
CATALOG_API CString GetExternalDir();
CATALOG_API CString GetExternalSysDir();
CATALOG_API CString GetExternalSysXDir();

CATALOG_API CString GetProductRegFileName();
CATALOG_API CString GetCompInfoFileName();
CATALOG_API CString GetTopToolbarFileName();
CATALOG_API CString GetSpecialtyInfoFileName();
CATALOG_API CString GetKitPackCfgFileName();

CATALOG_API CString GetSoftName();
CATALOG_API CString GetMainVersion();
CATALOG_API CString GetFullVersion();

// Empties the text when it is "NULL" in any letter case.
CATALOG_API void ProcessNullString(CString& text);

// Whether a name taken from a catalogue or a package may be joined to its
// folder: not empty, not absolute, no drive or device prefix, no "." or ".."
// part, and, unless bAllowSubFolders, no folder part at all.
CATALOG_API bool IsSafeRelativeName(const CString& name, bool bAllowSubFolders = false);

}  // namespace CatalogUtils
