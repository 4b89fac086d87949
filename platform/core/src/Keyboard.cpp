/*
 * Keeps one active keyboard layout id for the process: LoadKeyboardLayoutW parses a hex layout
 * name and may make it active, and GetKeyboardLayoutNameW prints the active id back as eight hex
 * digits.
 */
#include <win/Keyboard.h>

#include <atomic>
#include <cwchar>
#include <cwctype>

namespace {
// Starts as 0x00000409, so the name reads "00000409" until another layout is activated.
std::atomic<DWORD> g_active{0x00000409};
}

BOOL GetKeyboardLayoutNameW(LPWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  swprintf(name, KL_NAMELENGTH, L"%08X", static_cast<unsigned>(g_active.load()));
  return TRUE;
}

HKL LoadKeyboardLayoutW(LPCWSTR name, UINT flags) {
  if (!name || !*name || wcslen(name) > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD id = 0;
  for (const wchar_t* p = name; *p; ++p) {
    if (!iswxdigit(*p)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Setting bit 0x20 lowers A–F, so both cases give 10–15; for example "1A" gives 0x1A.
    id = id * 16 + static_cast<DWORD>(*p <= L'9' ? *p - L'0' : (*p | 0x20) - L'a' + 10);
  }
  // Without KLF_ACTIVATE the id is only parsed and returned. The handle repeats the id's low word
  // and drops its high word, so "0000ABCD" gives 0xABCDABCD.
  if (flags & KLF_ACTIVATE) g_active = id;
  // The layout handle carries the language in both words, as Windows' do.
  return reinterpret_cast<HKL>(static_cast<uintptr_t>((id & 0xFFFF) | ((id & 0xFFFF) << 16)));
}
