#pragma once
// Host applications: shared objects with the ".arx" ending, found by path or by bare name along
// the support path, entered through acrxEntryPoint with the initialise and unload messages.
#include "CadApi.h"
#include <string>
#include <vector>
#include "AcEdCommandStack.h"
#include "AcGePoint3d.h"

namespace AcRx {
enum AppMsgCode {
  kNullMsg = 0,
  kInitAppMsg = 1,
  kUnloadAppMsg = 2,
  kLoadDwgMsg = 3,
  kUnloadDwgMsg = 4,
  kInvkSubrMsg = 5,
  kCfgMsg = 6,
  kEndMsg = 7,
  kQuitMsg = 8,
  kSaveMsg = 9,
  kDependencyMsg = 10,
  kNoDependencyMsg = 11,
  kOleUnloadAppMsg = 12,
  kPreQuitMsg = 13,
  kInitDialogMsg = 14,
  kEndDialogMsg = 15,
  kSuspendMsg = 16,
  kInitTabGroupMsg = 17,
  kEndTabGroupMsg = 18
};
enum AppRetCode { kRetOK = 0, kRetError = 3 };
}  // namespace AcRx

typedef AcRx::AppRetCode (*CadEntryPoint)(AcRx::AppMsgCode msg, void* pkt);

struct KTN_CAD_API CadModule {
  std::wstring name;  // the file name, as the loaded-application list shows it
  std::wstring path;  // where it was found
  void* handle = nullptr;
  CadEntryPoint entry = nullptr;
  bool unlocked = false;
  bool mdiAware = false;
};

class KTN_CAD_API AcRxDynamicLinker : public AcRxObject {
 public:
  static AcRxClass* desc();
  AcRxClass* isA() const override;
  static AcRxDynamicLinker* cast(const AcRxObject* p) {
    return p && p->isKindOf(desc()) ? static_cast<AcRxDynamicLinker*>(const_cast<AcRxObject*>(p)) : nullptr;
  }
  bool loadModule(const ACHAR* fileName, bool printIt, bool asCmd = false);
  bool unloadModule(const ACHAR* fileName, bool asCmd = false);
  bool unlockApplication(void* appId);
  bool lockApplication(void* appId);
  bool isApplicationLocked(const ACHAR* name) const;
  bool registerAppMDIAware(void* appId);
  bool registerAppNotMDIAware(void* appId);
  const std::vector<CadModule*>& modules() const { return m_modules; }
  CadModule* find(const std::wstring& nameOrPath) const;
  // The module whose code runs now (its initialisation, unload or one of its commands).
  CadModule* currentModule() const { return m_current.empty() ? nullptr : m_current.back(); }
  void pushModule(CadModule* m) { m_current.push_back(m); }
  void popModule() {
    if (!m_current.empty()) m_current.pop_back();
  }
  // Where a bare name is looked for, in order.
  std::vector<std::wstring> supportPath() const;
  // The file a name resolves to; empty when none is found.
  std::wstring resolve(const std::wstring& fileName) const;
  // Unloads everything (the host's end).
  void unloadAll();
  const std::wstring& lastError() const { return m_error; }

 private:
  std::vector<CadModule*> m_modules;
  std::vector<CadModule*> m_current;
  std::wstring m_error;
};

KTN_CAD_API AcRxDynamicLinker* acrxDynamicLinkerPtr();
#define acrxDynamicLinker acrxDynamicLinkerPtr()
KTN_CAD_API bool acrxLoadModule(const ACHAR* moduleName, bool printIt, bool asCmd = false);
KTN_CAD_API bool acrxUnloadModule(const ACHAR* moduleName, bool asCmd = false);
// A new array of new strings (the names of the loaded applications); the caller frees both.
KTN_CAD_API AcDbVoidPtrArray* acrxLoadedApps();
KTN_CAD_API bool acrxUnlockApplication(void* appId);
KTN_CAD_API bool acrxRegisterAppMDIAware(void* appId);

// The module resource chain: the resource handle in force, and a scope that switches to a module's.
KTN_CAD_API void* acedGetCurrentResourceHandle();
KTN_CAD_API void acedSetCurrentResourceHandle(void* h);
class KTN_CAD_API CAcModuleResourceOverride {
 public:
  explicit CAcModuleResourceOverride(void* moduleHandle = nullptr);
  ~CAcModuleResourceOverride();
  CAcModuleResourceOverride(const CAcModuleResourceOverride&) = delete;
  CAcModuleResourceOverride& operator=(const CAcModuleResourceOverride&) = delete;

 private:
  void* m_previous;
};
