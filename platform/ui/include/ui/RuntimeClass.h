// Run-time class information and dynamic creation of the class library:
// CObject, CRuntimeClass and the macros that give a class its record
// (DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC) and let it be made from that record
// (DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE, RUNTIME_CLASS).
//
//   class CWorker : public CWinThread {
//     DECLARE_DYNCREATE(CWorker)
//     ...
//   };
//   IMPLEMENT_DYNCREATE(CWorker, CWinThread)
//   AfxBeginThread(RUNTIME_CLASS(CWorker));
#pragma once
#include "UiApi.h"

#include <win/Types.h>

class CObject;

struct KTN_UI_API CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class (null for a class without dynamic creation).
  CObject* CreateObject() const;
  // Whether the class is baseClass or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* baseClass) const;
};

class KTN_UI_API CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual ~CObject();
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const;

 protected:
  CObject() = default;
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define KTN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, create)                                           \
  const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, \
                                                       create, RUNTIME_CLASS(base_class_name)};                   \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) KTN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)         \
  CObject* class_name::CreateObject() { return new class_name; } \
  KTN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)
