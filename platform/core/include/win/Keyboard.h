// Keyboard layouts. There is one active layout per process, named by its
// eight hexadecimal digits ("00000409", US English, at start).
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#define KL_NAMELENGTH 9
#define KLF_ACTIVATE 0x00000001
#define KLF_SUBSTITUTE_OK 0x00000002
#define KLF_REORDER 0x00000008
#define KLF_SETFORPROCESS 0x00000100

// Writes the active layout's name (KL_NAMELENGTH characters with the NUL).
KTN_CORE_API BOOL GetKeyboardLayoutNameW(LPWSTR name);
// Parses the hexadecimal name ("804" is "00000804"); with KLF_ACTIVATE the
// layout becomes the active one. Null for a name that is no hexadecimal number.
KTN_CORE_API HKL LoadKeyboardLayoutW(LPCWSTR name, UINT flags);

#define GetKeyboardLayoutName GetKeyboardLayoutNameW
#define LoadKeyboardLayout LoadKeyboardLayoutW
