// Windows base types, constants and small macros the suite is written against.
// Widths follow the Windows model (LONG and DWORD are 32 bits), independent of
// the Linux data model.
#pragma once
#include "CoreApi.h"

#include <cstddef>
#include <cstdint>
#include <cwchar>

// Visible outside the module that defines it: what a module exports for others
// to look up by name (a host application's acrxEntryPoint). Each library marks
// its interface with a macro of its own (KTN_CORE_API, KTN_UI_API, ...).
#define KTN_API __attribute__((visibility("default")))

// BOOL is an int, so any nonzero value is true; test it against FALSE rather than comparing it
// with TRUE, which is only 1.
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
// LONG is a fixed 32-bit int32_t, so HRESULT (a LONG) turns the codes with the top bit set into
// negative values, which is what SUCCEEDED and FAILED test.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
typedef double DOUBLE;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int64_t __int64;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;
typedef const BYTE* LPCBYTE;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BOOL* LPBOOL;
typedef LONG* PLONG;

typedef wchar_t WCHAR;
// TCHAR is always the wide character, so the suite is Unicode throughout and _T and TEXT below
// agree with it.
typedef wchar_t TCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;
typedef WCHAR OLECHAR;
typedef OLECHAR* BSTR;
typedef const OLECHAR* LPCOLESTR;

// Pastes L onto a literal: _T("Layer") becomes L"Layer", so the argument has to be a string or
// character literal.
#define _T(x) L##x
#define TEXT(x) L##x
#define _TEXT(x) L##x

#ifndef MAX_PATH
#define MAX_PATH 260
#endif
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

#define CALLBACK
#define WINAPI
#define APIENTRY
#define PASCAL
#define AFXAPI
#define __stdcall
#define __cdecl
// The suite's classes are extension classes: exported by the library that
// defines them and imported by its users, which on this platform is one and
// the same visibility, whichever library is being built.
#define AFX_EXT_CLASS __attribute__((visibility("default")))

// Each handle kind becomes a pointer to its own incomplete struct, so an HWND cannot be passed
// where an HDC is wanted without a cast; all of them still convert implicitly to HANDLE, which is
// void*.
#define DECLARE_HANDLE(name) \
  struct name##__;           \
  typedef struct name##__* name
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HCURSOR_);
DECLARE_HANDLE(HGLOBAL_);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HIMAGELIST);
DECLARE_HANDLE(HTREEITEM_);
DECLARE_HANDLE(HKL);
typedef HINSTANCE HMODULE;
// HCURSOR is the same type as HICON, so overloads cannot tell a cursor from an icon.
typedef HICON HCURSOR;
typedef HANDLE HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HKEY* PHKEY;

// A pointer with all bits set, distinct from null: a handle checked only against nullptr does not
// catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;
struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
// Sixteen-bit coordinates, the width they have when packed into the two halves of an LPARAM.
struct POINTS {
  SHORT x;
  SHORT y;
};

// A 64-bit count stored as two 32-bit halves, low half first; Clock.cpp rebuilds it as (high <<
// 32) | low.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// Sixteen bytes with no padding (4 + 2 + 2 + 8), which lets IsEqualGUID compare two ids with
// memcmp.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

// Red lands in the low byte and blue in the third: RGB(255, 128, 0) is 0x000080FF, and GetRValue
// and the others take the bytes back out.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

// The cast to DWORD_PTR lets a pointer or a negative number be split; HIWORD masks, so only bits
// 16 to 31 count even with a 64-bit argument.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// a is the low half and b the high: MAKELONG(1, 2) is 0x00020001, and the LONG cast makes a high
// half from 0x8000 up negative.
#define MAKELONG(a, b) \
  ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// Goes through short so a position left of or above the window comes back negative: a low word of
// 0xFFFF gives -1 where LOWORD gives 65535.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

#define S_OK ((HRESULT)0L)
// S_FALSE is a success that is not S_OK: SUCCEEDED is true for it, but a comparison with S_OK is
// not.
#define S_FALSE ((HRESULT)1L)
// These literals have bit 31 set; narrowed to the 32-bit HRESULT they become negative, so FAILED
// is true for each.
#define E_FAIL ((HRESULT)0x80004005L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Last-error codes the suite tests for.
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_TIMEOUT 1460L
#define ERROR_NO_UNICODE_TRANSLATION 1113L

#define UNREFERENCED_PARAMETER(p) ((void)(p))
#ifndef ASSERT
#include <cassert>
#define ASSERT(f) assert(f)
#endif
// Evaluates its expression for its side effects in every build and never checks the result.
#define VERIFY(f) ((void)(f))
// Expands to nothing; the pointer is not evaluated.
#define ASSERT_VALID(p) ((void)0)
// Only for real arrays: applied to a pointer, it divides the pointer's size by the element's.
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#ifndef ARRAYSIZE
#define ARRAYSIZE(a) (sizeof(a) / sizeof((a)[0]))
#endif

KTN_CORE_API DWORD GetLastError();
KTN_CORE_API void SetLastError(DWORD code);
