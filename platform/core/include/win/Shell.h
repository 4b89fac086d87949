// The shell's file operations and "open". SHFileOperationW copies, moves,
// deletes and renames lists of files and folders (double-NUL lists, wildcards
// in the last component), asks through message boxes where the flags leave
// it to the user, and puts what it deletes with FOF_ALLOWUNDO into the user's
// trash (<win/Trash.h>). ShellExecuteExW "opens" an http/https address or a
// document with xdg-open and runs a program directly; both go through the
// launch recorder of <win/Process.h>.
#pragma once
#include "CoreApi.h"

#include <win/Process.h>

#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004

#define FOF_MULTIDESTFILES 0x0001
#define FOF_CONFIRMMOUSE 0x0002
#define FOF_SILENT 0x0004
#define FOF_RENAMEONCOLLISION 0x0008
#define FOF_NOCONFIRMATION 0x0010
#define FOF_WANTMAPPINGHANDLE 0x0020
#define FOF_ALLOWUNDO 0x0040
#define FOF_FILESONLY 0x0080
#define FOF_SIMPLEPROGRESS 0x0100
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400
#define FOF_NOCOPYSECURITYATTRIBS 0x0800
#define FOF_NORECURSION 0x1000

// Results besides the Windows error codes.
#define DE_SAMEFILE 0x71
#define DE_DESTSUBTREE 0x76
#define DE_INVALIDFILES 0x7C
#define DE_ERROR_MAX 0xB7

typedef WORD FILEOP_FLAGS;

struct SHFILEOPSTRUCTW {
  HWND hwnd;
  UINT wFunc;
  LPCWSTR pFrom;
  LPCWSTR pTo;
  FILEOP_FLAGS fFlags;
  BOOL fAnyOperationsAborted;
  LPVOID hNameMappings;
  LPCWSTR lpszProgressTitle;
};
typedef SHFILEOPSTRUCTW* LPSHFILEOPSTRUCTW;
typedef SHFILEOPSTRUCTW SHFILEOPSTRUCT;
typedef LPSHFILEOPSTRUCTW LPSHFILEOPSTRUCT;

// 0 on success; otherwise a Windows error code (ERROR_FILE_NOT_FOUND for a
// missing source, ERROR_CANCELLED when the user said no) or a DE_ code.
KTN_CORE_API int SHFileOperationW(LPSHFILEOPSTRUCTW operation);

#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400
#define SEE_MASK_NOASYNC 0x00000100
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31
#define ERROR_NO_ASSOCIATION 1155L

struct SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  LPVOID lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};
typedef SHELLEXECUTEINFOW* LPSHELLEXECUTEINFOW;
typedef SHELLEXECUTEINFOW SHELLEXECUTEINFO;

// Verbs: "open" (or none). A file with the owner's execute bit runs with the
// parameters (split as a command line); another file or a folder, and an
// http or https address, goes to xdg-open. Other address schemes are refused.
KTN_CORE_API BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
// Greater than 32 on success.
KTN_CORE_API HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                     int show);

#define SHFileOperation SHFileOperationW
#define ShellExecuteEx ShellExecuteExW
#define ShellExecute ShellExecuteW
