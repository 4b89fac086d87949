// A system library the platform loads only when first needed (libcurl, SQLite), by its own
// stable name and kept to this process's use alone, with its functions found by name.
#pragma once

#include <dlfcn.h>

#include <string>

namespace ktn::systemlib {

// The library, or null with the system's reason in `reason` (a copy: the system's own text is
// given back at its next error on the same thread).
inline void* Open(const char* soname, std::string& reason) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    reason = why ? why : std::string(soname) + " cannot be loaded";
  }
  return library;
}

// The library's function of that name into f; false when it has none.
template <class F>
bool Find(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(library, name));
  return f != nullptr;
}

}  // namespace ktn::systemlib
