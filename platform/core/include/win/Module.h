// Dynamic libraries and module handles. An HMODULE is the dynamic loader's
// handle of a shared object; the program's own module is the handle of the
// main program. Module files are named by their system paths.
#pragma once
#include "CoreApi.h"

#include <win/String.h>

typedef INT_PTR (*FARPROC)();

// A path loads that file; a bare name is looked for beside the running
// program, in the current folder, then along the loader's search path; a name
// "X.dll" not found is also tried as "libX.so". ERROR_MOD_NOT_FOUND on failure.
KTN_CORE_API HMODULE LoadLibraryW(LPCWSTR fileName);
KTN_CORE_API BOOL FreeLibrary(HMODULE module);
KTN_CORE_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Null: the program; otherwise a module already loaded (by path or file name).
KTN_CORE_API HMODULE GetModuleHandleW(LPCWSTR name);
// The module's file; characters written (without NUL), cut to fit.
KTN_CORE_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

namespace ktn {
// The module that holds an address (for a library's own instance handle:
// pass the address of one of its functions or statics).
KTN_CORE_API HMODULE ModuleOfAddress(const void* address);
}  // namespace ktn

// String resources: a module registers its string table; LoadStringW finds
// an id in the given module's table.
namespace ktn {
struct StringResource {
  UINT id;
  const wchar_t* text;
};
KTN_CORE_API void RegisterStringTable(HMODULE module, const StringResource* entries, size_t count);
}  // namespace ktn
KTN_CORE_API int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);

#define LoadLibrary LoadLibraryW
#define GetModuleHandle GetModuleHandleW
#define GetModuleFileName GetModuleFileNameW

// A library's entry point for the loader: called with DLL_PROCESS_ATTACH when the library is
// loaded into the process and with DLL_PROCESS_DETACH when it leaves it. A library names its
// entry point once in one of its source files with KTN_DLL_ENTRY_POINT(DllMain).
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
namespace ktn {
class DllEntryPoint {
 public:
  using Function = BOOL (*)(HINSTANCE, DWORD, LPVOID);
  explicit DllEntryPoint(Function f) : m_function(f), m_module(ModuleOfAddress(reinterpret_cast<const void*>(f))) {
    m_function(m_module, DLL_PROCESS_ATTACH, nullptr);
  }
  ~DllEntryPoint() { m_function(m_module, DLL_PROCESS_DETACH, nullptr); }
  DllEntryPoint(const DllEntryPoint&) = delete;
  DllEntryPoint& operator=(const DllEntryPoint&) = delete;

 private:
  Function m_function;
  HMODULE m_module;
};
}  // namespace ktn
#define KTN_DLL_ENTRY_POINT(function) static ::ktn::DllEntryPoint ktnDllEntryPoint_(&function)
