// The system's texts for error codes (Win32 error numbers and result codes),
// in the system's language, each ending with a line break as the system
// writes them. Only texts from the system are offered; inserts are never
// filled in.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <cstdarg>

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define ERROR_MR_MID_NOT_FOUND 317L
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))

// Writes the text of messageId into buffer (size characters with the NUL);
// gives the characters written without the NUL, or 0 with the last error
// set: ERROR_MR_MID_NOT_FOUND when the system has no text for the code,
// ERROR_INSUFFICIENT_BUFFER when it does not fit, ERROR_INVALID_PARAMETER
// for anything but FORMAT_MESSAGE_FROM_SYSTEM into a caller's buffer.
KTN_CORE_API DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                                  DWORD size, va_list* arguments);
#define FormatMessage FormatMessageW
