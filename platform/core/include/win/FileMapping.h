// File mappings backed by no file (INVALID_HANDLE_VALUE), named so that other
// processes of the user open the same memory. A name already open in some
// process sets ERROR_ALREADY_EXISTS and gives the existing memory; the memory
// starts zeroed and goes when the last handle in every process is closed. Names
// live in the folder of named objects (see <win/Thread.h>).
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

struct SECURITY_ATTRIBUTES;

KTN_CORE_API HANDLE CreateFileMappingW(HANDLE file, SECURITY_ATTRIBUTES* security, DWORD protect, DWORD maxSizeHigh,
                                       DWORD maxSizeLow, LPCWSTR name);
// NULL with ERROR_FILE_NOT_FOUND when no process holds the name open.
KTN_CORE_API HANDLE OpenFileMappingW(DWORD access, BOOL inherit, LPCWSTR name);
KTN_CORE_API LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
KTN_CORE_API BOOL UnmapViewOfFile(LPCVOID address);

#define CreateFileMapping CreateFileMappingW
#define OpenFileMapping OpenFileMappingW
