/*
 * Loads and unloads application modules as shared libraries. A name is resolved on the host's
 * support path, opened with dlopen, and its acrxEntryPoint is sent kInitAppMsg with the module's
 * CadModule as packet and identity. The modules are kept in load order in m_modules. Unloading
 * sends kUnloadAppMsg and removes the commands the module registered. The linker is one object,
 * registered in the system registry as "DynamicLinker" during static initialisation.
 */
#include "cad/AcRxDynamicLinker.h"

#include <dlfcn.h>
#include <win/CodePage.h>
#include <win/Paths.h>

#include "cad/AcDbSymbolTable.h"
#include "cad/CadHost.h"
#include "cad/CadPathText.h"

namespace {
std::string utf8(const std::wstring& w) { return ktn::paths::Native(w); }
std::wstring baseName(const std::wstring& p) {
  size_t s = p.find_last_of(L"/\\");
  return s == std::wstring::npos ? p : p.substr(s + 1);
}
void* s_resource = nullptr;
}  // namespace

AcRxClass* AcRxDynamicLinker::desc() {
  static AcRxClass* c = new AcRxClass(L"AcRxDynamicLinker", AcRxObject::desc(), nullptr);
  return c;
}
AcRxClass* AcRxDynamicLinker::isA() const { return desc(); }

AcRxDynamicLinker* acrxDynamicLinkerPtr() {
  static AcRxDynamicLinker* d = [] {
    auto* l = new AcRxDynamicLinker();
    acrxSysRegistry()->atPut(L"DynamicLinker", l);
    return l;
  }();
  return d;
}
namespace {
// Evaluating this during static initialisation makes sure the registry entry exists before anyone
// asks for the linker.
const bool s_registered = acrxDynamicLinkerPtr() != nullptr;
}

std::vector<std::wstring> AcRxDynamicLinker::supportPath() const { return CadHost::instance().supportPath().folders(); }

std::wstring AcRxDynamicLinker::resolve(const std::wstring& fileName) const {
  return CadHost::instance().supportPath().findFile(fileName);
}

// A module matches on its base name or on its full path, so "x.arx" and "/apps/x.arx" both find a
// module loaded from "/apps/x.arx". The first match in load order wins.
CadModule* AcRxDynamicLinker::find(const std::wstring& nameOrPath) const {
  std::wstring b = baseName(nameOrPath);
  for (auto* m : m_modules)
    if (cadNameEqual(m->name, b) || cadNameEqual(m->path, nameOrPath)) return m;
  return nullptr;
}

// Each failure leaves its message in m_error, which is cleared at the start of each call, and
// prints it only when printIt is set.
bool AcRxDynamicLinker::loadModule(const ACHAR* fileName, bool printIt, bool) {
  m_error.clear();
  if (!fileName || !*fileName) return false;
  std::wstring path = resolve(fileName);
  CadCommandLine& h = CadHost::instance().commandLine();
  if (path.empty()) {
    m_error = std::wstring(L"找不到应用程序 ") + CadPathText::shown(fileName);
    if (printIt) h.printError(L"\n" + m_error + L"\n");
    return false;
  }
  // A module that is already loaded counts as success and is not initialised again.
  if (find(path)) return true;
  // RTLD_NOW resolves every symbol now, so missing ones fail here rather than later; RTLD_LOCAL
  // keeps this library's symbols out of other modules' lookups.
  void* handle = dlopen(utf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    m_error = std::wstring(L"无法加载应用程序 ") + CadPathText::shown(fileName) + L": " + CodePage::FromUtf8(dlerror());
    if (printIt) h.printError(L"\n" + m_error + L"\n");
    return false;
  }
  auto entry = reinterpret_cast<CadEntryPoint>(dlsym(handle, "acrxEntryPoint"));
  if (!entry) {
    dlclose(handle);
    m_error = std::wstring(L"应用程序没有入口 acrxEntryPoint: ") + CadPathText::shown(fileName);
    if (printIt) h.printError(L"\n" + m_error + L"\n");
    return false;
  }
  // The CadModule pointer is the packet the entry point receives, and it is the appId that the
  // lock and MDI calls below compare against.
  auto* m = new CadModule();
  m->name = baseName(path);
  m->path = path;
  m->handle = handle;
  m->entry = entry;
  m_modules.push_back(m);
  pushModule(m);
  AcRx::AppRetCode rc = entry(AcRx::kInitAppMsg, m);
  popModule();
  // Undoes the load: commands registered during initialisation are removed, the module is dropped
  // from the list, and the library is closed.
  if (rc != AcRx::kRetOK) {
    acedRegCmds()->removeModule(m);
    m_modules.pop_back();
    dlclose(handle);
    delete m;
    m_error = std::wstring(L"应用程序初始化失败: ") + CadPathText::shown(fileName);
    if (printIt) h.printError(L"\n" + m_error + L"\n");
    return false;
  }
  if (printIt) h.print(L"\n" + m->name + L" 已成功加载。");
  return true;
}

bool AcRxDynamicLinker::unloadModule(const ACHAR* fileName, bool) {
  if (!fileName) return false;
  CadModule* m = find(fileName);
  // Only a module that has been unlocked can be unloaded, and a module that refuses kUnloadAppMsg
  // stays loaded.
  if (!m || !m->unlocked) return false;
  pushModule(m);
  AcRx::AppRetCode rc = m->entry(AcRx::kUnloadAppMsg, m);
  popModule();
  if (rc != AcRx::kRetOK) return false;
  // Whatever the module left registered goes with it; others' commands of a shared group stay.
  acedRegCmds()->removeModule(m);
  std::erase(m_modules, m);
  dlclose(m->handle);
  delete m;
  return true;
}

// appId is the CadModule pointer. The assignment's value, true, is what gets returned.
bool AcRxDynamicLinker::unlockApplication(void* appId) {
  for (auto* m : m_modules)
    if (m == appId) return m->unlocked = true;
  return false;
}
bool AcRxDynamicLinker::lockApplication(void* appId) {
  for (auto* m : m_modules)
    if (m == appId) {
      m->unlocked = false;
      return true;
    }
  return false;
}
bool AcRxDynamicLinker::isApplicationLocked(const ACHAR* name) const {
  CadModule* m = name ? find(name) : nullptr;
  return m && !m->unlocked;
}
bool AcRxDynamicLinker::registerAppMDIAware(void* appId) {
  for (auto* m : m_modules)
    if (m == appId) return m->mdiAware = true;
  return false;
}
bool AcRxDynamicLinker::registerAppNotMDIAware(void* appId) {
  for (auto* m : m_modules)
    if (m == appId) {
      m->mdiAware = false;
      return true;
    }
  return false;
}

// Each pass removes the last module. A module that refuses to unload is still dropped from the
// list and its commands are removed, so the loop always ends.
void AcRxDynamicLinker::unloadAll() {
  while (!m_modules.empty()) {
    CadModule* m = m_modules.back();
    m->unlocked = true;
    std::wstring n = m->name;
    if (!unloadModule(n.c_str())) {
      acedRegCmds()->removeModule(m);
      m_modules.pop_back();
      delete m;
    }
  }
}

bool acrxLoadModule(const ACHAR* moduleName, bool printIt, bool asCmd) {
  return acrxDynamicLinker->loadModule(moduleName, printIt, asCmd);
}
bool acrxUnloadModule(const ACHAR* moduleName, bool asCmd) {
  return acrxDynamicLinker->unloadModule(moduleName, asCmd);
}
bool acrxUnlockApplication(void* appId) { return acrxDynamicLinker->unlockApplication(appId); }
bool acrxRegisterAppMDIAware(void* appId) { return acrxDynamicLinker->registerAppMDIAware(appId); }

// The caller owns the array and each duplicated name.
AcDbVoidPtrArray* acrxLoadedApps() {
  auto* a = new AcDbVoidPtrArray();
  for (auto* m : acrxDynamicLinker->modules()) a->append(acad_strdup(m->name.c_str()));
  return a;
}

void* acedGetCurrentResourceHandle() { return s_resource; }
void acedSetCurrentResourceHandle(void* h) { s_resource = h; }
// s_resource is shared by the whole process. The override saves it and restores it on destruction,
// and a null handle leaves it as it was.
CAcModuleResourceOverride::CAcModuleResourceOverride(void* moduleHandle) : m_previous(s_resource) {
  if (moduleHandle) s_resource = moduleHandle;
}
CAcModuleResourceOverride::~CAcModuleResourceOverride() { s_resource = m_previous; }
