// The private profile (ini file) functions, with the Windows rules: section
// and key names without regard to case, the first match wins, values trimmed
// and one pair of surrounding quotes (" or ') removed, a missing file or
// section reads as empty. Files are read as UTF-8, UTF-16 with BOM or GBK and
// written as GBK with CR LF (a UTF-16 file stays UTF-16), through a temporary
// file renamed over the old one. Nothing is cached: every call reads the file.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

// With a null section: every section name; with a null key: every key name of
// the section; each NUL-terminated, the list ending with a second NUL. A list
// that does not fit is cut and still ends with two NULs (the result is then
// size - 2). A single value that does not fit is cut (size - 1).
KTN_CORE_API DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                                            DWORD size, LPCWSTR fileName);
// A null key removes the section; a null value removes the key; all three
// null only flushes (nothing is cached here) and returns FALSE, as Windows does.
KTN_CORE_API BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
// The leading decimal (or 0x hexadecimal) number of the value, in 32 bits
// without sign (longer numbers wrap around; a minus sign negates); 0 when the
// value is no number; the default when the key is missing.
KTN_CORE_API UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// Every "key=value" line of the section, NUL-separated, ending with two NULs.
KTN_CORE_API DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName);

#define GetPrivateProfileString GetPrivateProfileStringW
#define WritePrivateProfileString WritePrivateProfileStringW
#define GetPrivateProfileInt GetPrivateProfileIntW
#define GetPrivateProfileSection GetPrivateProfileSectionW
