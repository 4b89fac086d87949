// The steps a file taken from an unpacked CAD plug-in package goes through:
// found below the package's folder, checked against the MD5 the package
// lists, and copied to its place. Internal to the library.
#pragma once

#include <win/Platform.h>

namespace PackageFile {

// The file of that name inside the unpacked package; empty when the name
// would leave the package's folder.
CString SourceFile(LPCTSTR lpszSrcFolder, const CString& strName);
// Whether the package's file is there and matches the listed MD5.
bool VerifySource(LPCTSTR lpszSrcFolder, const CString& strName, const CString& strMD5);
// Puts the package's file at strLocal unless the copy there matches the MD5
// already; the package's file must match it. The error text (260 characters,
// may be null) names the kind of file and says why not.
bool PutInPlace(LPCTSTR lpszSrcFolder, const CString& strName, const CString& strMD5, const CString& strLocal,
                LPCTSTR lpszKind, LPTSTR lpszError);

}  // namespace PackageFile
