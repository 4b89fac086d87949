/*
 * Emulates Windows module loading with the dynamic loader: names and paths become candidate file
 * names, which are loaded with dlopen, and the loader handle itself serves as the HMODULE.
 * GetModuleHandleW and ModuleOfAddress find only libraries that are already loaded, and they keep
 * no reference. Resource strings are not read from files. They must be registered per module with
 * RegisterStringTable before LoadStringW can find them, and both calls share one mutex-guarded
 * table.
 */
#include <win/Module.h>

#include <win/CodePage.h>
#include <win/Paths.h>

#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> Candidates(const std::wstring& name) {
  // The name as given comes first, and a name ending in .dll in any case adds lib<stem>.so:
  // "Foo.DLL" gives "Foo.DLL" and then "libFoo.so".
  std::vector<std::string> names{CodePage::ToUtf8(name)};
  if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".dll") == 0)
    names.push_back("lib" + CodePage::ToUtf8(name.substr(0, name.size() - 4)) + ".so");
  return names;
}

struct StringTables {
  std::mutex lock;
  std::map<HMODULE, std::map<UINT, const wchar_t*>> tables;
};

StringTables& Tables() {
  static StringTables* t = new StringTables;
  return *t;
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::wstring name(fileName);
  void* handle = nullptr;
  // A name with a separator or drive colon is searched only in its own converted folder; the
  // loader's search path is not used.
  if (name.find_first_of(L"\\/:") != std::wstring::npos) {
    std::string native = ktn::paths::Native(name);
    std::string folder = ktn::paths::Parent(native);
    for (const std::string& n : Candidates(name.substr(name.find_last_of(L"\\/:") + 1))) {
      std::string path = folder + "/" + n;
      // Checked as a regular file first, so a missing file or a directory moves on to the next
      // candidate. RTLD_LOCAL keeps the library's symbols reachable only through its handle.
      if (IsFile(path) && (handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
    }
  } else {
    // A bare name tries each candidate in the program's folder, then in the working folder, then
    // through the loader's own search by bare name, before moving to the next candidate.
    std::vector<std::string> folders{ktn::paths::SelfFolder(), "."};
    for (const std::string& n : Candidates(name)) {
      for (const std::string& folder : folders) {
        std::string path = folder + "/" + n;
        if (IsFile(path) && (handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
      }
      // Runs only if neither folder held the file; a handle found either way ends the outer loop
      // on the next line.
      if (!handle) handle = dlopen(n.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle) break;
    }
  }
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HMODULE>(handle);
}

BOOL FreeLibrary(HMODULE module) {
  // A null module or a failing dlclose is reported as a bad handle; each successful LoadLibraryW
  // needs its own FreeLibrary.
  if (!module || dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Looked up with dlsym on that handle, so the name must be the symbol name as the loader sees
  // it.
  void* symbol = dlsym(module, name);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (!name) {
    // Opened once and cached; this reference is kept for the life of the process.
    static void* self = dlopen(nullptr, RTLD_NOW);
    return static_cast<HMODULE>(self);
  }
  std::wstring text(name);
  std::vector<std::string> tries;
  // Path names try only their own folder, while bare names try the loader's lookup and then the
  // program's folder for each candidate.
  if (text.find_first_of(L"\\/:") != std::wstring::npos) {
    std::string native = ktn::paths::Native(text);
    std::string folder = ktn::paths::Parent(native);
    for (const std::string& n : Candidates(text.substr(text.find_last_of(L"\\/:") + 1)))
      tries.push_back(folder + "/" + n);
  } else {
    for (const std::string& n : Candidates(text)) {
      tries.push_back(n);
      tries.push_back(ktn::paths::SelfFolder() + "/" + n);
    }
  }
  for (const std::string& t : tries) {
    // RTLD_NOLOAD returns a handle only for a library that is already loaded, so this lookup never
    // loads anything.
    void* handle = dlopen(t.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) {
      dlclose(handle);  // GetModuleHandle takes no reference
      return static_cast<HMODULE>(handle);
    }
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  // A missing or empty buffer returns 0 without setting an error.
  if (!buffer || size == 0) return 0;
  std::string path;
  // The program itself, given as null or as its own handle, is named by its file path.
  if (!module || module == GetModuleHandleW(nullptr)) {
    path = ktn::paths::SelfPath();
  } else {
    link_map* map = nullptr;
    // Other modules are named from the loader's link map, which holds the name each was loaded by.
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
  }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    buffer[0] = 0;
    return 0;
  }
  std::wstring wide = CodePage::FromUtf8(path);
  // Truncated to leave room for the terminator: a 10-character path with size 6 copies 5
  // characters, returns 5 and sets ERROR_INSUFFICIENT_BUFFER.
  DWORD n = static_cast<DWORD>(std::min<size_t>(wide.size(), size - 1));
  wmemcpy(buffer, wide.data(), n);
  buffer[n] = 0;
  if (n < wide.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return n;
}

namespace ktn {

HMODULE ModuleOfAddress(const void* address) {
  Dl_info info;
  if (!dladdr(address, &info) || !info.dli_fname) return nullptr;
  // Reopened without loading only to get a loader handle for the file dladdr found; a file that
  // cannot be reopened is taken as the program.
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return GetModuleHandleW(nullptr);
  dlclose(handle);
  // The main program's file opens as a separate name; use the program's handle.
  void* self = dlopen(nullptr, RTLD_NOW);
  link_map* a = nullptr;
  link_map* b = nullptr;
  // Equal link maps mean the address lies in the program, which is then named by the program's
  // handle.
  if (dlinfo(handle, RTLD_DI_LINKMAP, &a) == 0 && dlinfo(self, RTLD_DI_LINKMAP, &b) == 0 && a == b) handle = self;
  return static_cast<HMODULE>(handle);
}

void RegisterStringTable(HMODULE module, const StringResource* entries, size_t count) {
  StringTables& t = Tables();
  std::lock_guard<std::mutex> guard(t.lock);
  // Entries merge into the module's table, and a repeated id replaces the earlier text. Only the
  // pointers are stored, so the texts must stay valid for as long as the table uses them.
  auto& table = t.tables[module];
  for (size_t i = 0; i < count; ++i) table[entries[i].id] = entries[i].text;
}

}  // namespace ktn

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
  StringTables& t = Tables();
  std::lock_guard<std::mutex> guard(t.lock);
  auto table = t.tables.find(module);
  if (table == t.tables.end()) {
    SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
    return 0;
  }
  auto it = table->second.find(id);
  // A missing id, a null buffer and a non-positive size all fail the same way; the buffer is
  // emptied when it can be written.
  if (it == table->second.end() || !buffer || size <= 0) {
    SetLastError(1814);
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  std::wstring text(it->second);
  // Copies at most size - 1 characters and returns the count without the terminator: a
  // 12-character string with size 8 gives 7.
  int n = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(size - 1)));
  wmemcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}
