// The first call of a function of a library opened on demand.
#include <win/OnDemandLibraries.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex& OpenLock() {
  static std::mutex m;
  return m;
}

[[noreturn]] void CannotGoOn(const char* what, const char* name, const char* why) {
  std::fprintf(stderr, "无法%s %s：%s\n", what, name, why ? why : "");
  std::fflush(stderr);
  std::abort();
}

// Checks twice. A handle already published is returned without the lock; otherwise the lock makes
// each library be dlopened once, and the release store pairs with the acquire loads. A failed
// dlopen ends the process.
void* Opened(KtnOnDemandTable* table, std::uint32_t library) {
  std::atomic_ref<void*> handle(table->handles[library]);
  if (void* h = handle.load(std::memory_order_acquire)) return h;
  std::lock_guard g(OpenLock());
  if (void* h = handle.load(std::memory_order_acquire)) return h;
  const char* name = table->strings + table->libraryNames[library];
  void* h = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
  if (!h) CannotGoOn("打开库", name, dlerror());
  handle.store(h, std::memory_order_release);
  return h;
}

}  // namespace

// Opens the symbol's library if needed, stores the address in the symbol's slot for later calls
// and returns it. An index past symbolCount aborts, and dlerror is cleared first so the message
// after a failed dlsym belongs to this lookup.
void* KtnOnDemandResolve(KtnOnDemandTable* table, std::uint32_t index) {
  if (index >= table->symbolCount) std::abort();
  std::uint32_t library = table->symbolLibraries[index];
  void* handle = Opened(table, library);
  const char* name = table->strings + table->symbolNames[index];
  dlerror();
  void* address = dlsym(handle, name);
  if (!address) CannotGoOn("找到函数", name, dlerror());
  std::atomic_ref<void*>(table->slots[index]).store(address, std::memory_order_release);
  return address;
}
