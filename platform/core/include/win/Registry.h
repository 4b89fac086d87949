// The registry: a file-backed store of keys and typed values, one file per hive.
//
// Where it lives: the folder named by the environment variable KTN_REGISTRY_DIR,
// else "$XDG_CONFIG_HOME/ktn-registry", else "$HOME/.config/ktn-registry". The
// folder is read when a root key is used, so a process (or a test) may point it
// elsewhere between operations; a key handle stays with the folder it was opened in.
//
// Files: "HKLM.hive", "HKCU.hive", "HKCR.hive" and "HKU.hive", each with a lock
// file beside it ("HKLM.hive.lock"...). Every operation takes the lock (shared to
// read, exclusive to change), re-reads the hive when the file changed since this
// process last saw it, and a change writes the whole hive to a temporary file that
// then replaces the hive by rename. So several processes share a hive safely and
// a reader never sees half a file.
//
// File format (UTF-8 text, one item a line):
//   KTN-REGISTRY 1                    first line
//   [Software\Kestran\Tools]          a key, by its full path from the hive root;
//                                     "[]" is the root itself. In a path, '%' and
//                                     control characters are written %HH.
//   "Name"=sz:"text"                  REG_SZ; also expand_sz: and multi_sz:
//                                     (the text without the closing NUL; inner NULs
//                                     of multi_sz as \0)
//   @=sz:"text"                       the key's default (unnamed) value
//   "Count"=dword:0000002a            REG_DWORD of 4 bytes, hexadecimal
//   "Data"=hex(3):01ff20              any other type or size: the type number in
//                                     decimal and the bytes in hexadecimal
// Quoted texts escape \\ \" \n \r \t \0 and other control characters as \xHH.
// Text values hold wchar_t units, as the suite writes them (sizeof(TCHAR) bytes a
// character); a text value whose bytes are not whole, NUL-terminated characters is
// kept in the hex form, so every value reads back byte for byte. Lines that do not
// parse are skipped. Key and value names compare without regard to case (ASCII
// letters fold); the case of their first writing is kept. Subkeys enumerate in
// name order, values in the order they were first written.
//
// Access rights are checked on handles: a key opened with KEY_READ refuses writes
// with ERROR_ACCESS_DENIED. A hive whose file lacks its owner's write bit is
// read-only (as the machine's hive is to an ordinary user): opening a key of it
// with any write right, and every change, gives ERROR_ACCESS_DENIED, while
// opening to read works. Otherwise every process of the user may change every
// hive.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif
#ifndef ERROR_BADKEY
#define ERROR_BADKEY 1010L
#endif
#ifndef ERROR_CANTWRITE
#define ERROR_CANTWRITE 1013L
#endif
#ifndef ERROR_CANTREAD
#define ERROR_CANTREAD 1012L
#endif

#define DELETE (0x00010000L)
#define READ_CONTROL (0x00020000L)
#define WRITE_DAC (0x00040000L)
#define WRITE_OWNER (0x00080000L)
#define SYNCHRONIZE (0x00100000L)
#define STANDARD_RIGHTS_REQUIRED (0x000F0000L)
#define STANDARD_RIGHTS_READ (READ_CONTROL)
#define STANDARD_RIGHTS_WRITE (READ_CONTROL)
#define STANDARD_RIGHTS_EXECUTE (READ_CONTROL)
#define STANDARD_RIGHTS_ALL (0x001F0000L)

#define KEY_QUERY_VALUE (0x0001)
#define KEY_SET_VALUE (0x0002)
#define KEY_CREATE_SUB_KEY (0x0004)
#define KEY_ENUMERATE_SUB_KEYS (0x0008)
#define KEY_NOTIFY (0x0010)
#define KEY_CREATE_LINK (0x0020)
#define KEY_WOW64_32KEY (0x0200)
#define KEY_WOW64_64KEY (0x0100)
#define KEY_READ ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & (~SYNCHRONIZE))
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & (~SYNCHRONIZE))
#define KEY_EXECUTE ((KEY_READ) & (~SYNCHRONIZE))
#define KEY_ALL_ACCESS                                                                                                 \
  ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | \
    KEY_CREATE_LINK) &                                                                                                 \
   (~SYNCHRONIZE))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE (0x00000000L)
#define REG_OPTION_VOLATILE (0x00000001L)
#define REG_CREATED_NEW_KEY (0x00000001L)
#define REG_OPENED_EXISTING_KEY (0x00000002L)

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef FILETIME* PFILETIME;

// Opens an existing key below hKey; ERROR_FILE_NOT_FOUND when it does not exist.
KTN_CORE_API LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result);
// Opens the key below hKey, creating it and the keys on its path when missing.
// Volatile keys are kept like any other.
KTN_CORE_API LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                     REGSAM samDesired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                                     LPDWORD disposition);
KTN_CORE_API LSTATUS RegCloseKey(HKEY hKey);
// Every change is on disk when the call returns; flushing only checks the handle.
KTN_CORE_API LSTATUS RegFlushKey(HKEY hKey);
// A null or empty name is the key's default value. With a null data pointer only
// the type and size are given; a buffer too small gives ERROR_MORE_DATA and the
// size needed.
KTN_CORE_API LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                      LPDWORD cbData);
KTN_CORE_API LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                                    DWORD cbData);
KTN_CORE_API LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR valueName);
// Deletes a key without subkeys; a key with subkeys gives ERROR_ACCESS_DENIED.
KTN_CORE_API LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR subKey);
// Name lengths are in characters: in, the buffer's size with its NUL; out, the
// name's length without it.
KTN_CORE_API LSTATUS RegEnumKeyExW(HKEY hKey, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved,
                                   LPWSTR keyClass, LPDWORD cchClass, PFILETIME lastWriteTime);
KTN_CORE_API LSTATUS RegEnumValueW(HKEY hKey, DWORD index, LPWSTR valueName, LPDWORD cchValueName, LPDWORD reserved,
                                   LPDWORD type, LPBYTE data, LPDWORD cbData);
KTN_CORE_API LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR keyClass, LPDWORD cchClass, LPDWORD reserved, LPDWORD subKeys,
                                      LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values,
                                      LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD securityDescriptor,
                                      PFILETIME lastWriteTime);

#define RegOpenKeyEx RegOpenKeyExW
#define RegCreateKeyEx RegCreateKeyExW
#define RegQueryValueEx RegQueryValueExW
#define RegSetValueEx RegSetValueExW
#define RegDeleteValue RegDeleteValueW
#define RegDeleteKey RegDeleteKeyW
#define RegEnumKeyEx RegEnumKeyExW
#define RegEnumValue RegEnumValueW
#define RegQueryInfoKey RegQueryInfoKeyW
