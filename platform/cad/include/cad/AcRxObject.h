#pragma once
// Run-time classes: every host object knows its class descriptor, which knows its parent,
// so callers test kinds with isKindOf and narrow pointers with cast.
#include "CadApi.h"
#include <map>
#include <string>
#include "AcadErrors.h"

class AcRxObject;
typedef AcRxObject* (*AcRxConstructor)();

class AcRxClass;

class KTN_CAD_API AcRxObject {
 public:
  virtual ~AcRxObject() = default;
  static AcRxClass* desc();
  virtual AcRxClass* isA() const;
  // Inline: narrowing a pointer by kind is done everywhere, for every entity of a drawing.
  inline bool isKindOf(const AcRxClass* c) const;
  static AcRxObject* cast(const AcRxObject* p) { return const_cast<AcRxObject*>(p); }
  virtual AcRxObject* clone() const { return nullptr; }
};

class KTN_CAD_API AcRxClass : public AcRxObject {
 public:
  AcRxClass(const ACHAR* name, AcRxClass* parent, AcRxConstructor ctor, const ACHAR* dxfName = L"");
  static AcRxClass* desc();
  AcRxClass* isA() const override;
  static AcRxClass* cast(const AcRxObject* p) {
    return p && p->isKindOf(desc()) ? static_cast<AcRxClass*>(const_cast<AcRxObject*>(p)) : nullptr;
  }
  const ACHAR* name() const { return m_name.c_str(); }
  const ACHAR* dxfName() const { return m_dxf.c_str(); }
  AcRxClass* myParent() const { return m_parent; }
  // This class or one it derives from is other: a look at one place of this class's line of
  // parents (the root first), where other would stand.
  bool isDerivedFrom(const AcRxClass* other) const {
    if (!other) return false;
    if (other->m_depth < kLine) return other->m_depth <= m_depth && m_line[other->m_depth] == other;
    return isDerivedFromDeep(other);
  }
  AcRxObject* create() const { return m_ctor ? m_ctor() : nullptr; }

 private:
  // How many of a class's parents (the root first, the class itself last) it keeps in m_line.
  static constexpr int kLine = 12;
  bool isDerivedFromDeep(const AcRxClass* other) const;
  std::wstring m_name, m_dxf;
  AcRxClass* m_parent;
  AcRxConstructor m_ctor;
  // How many parents it has; m_line[d] is its parent at depth d (d <= m_depth, d < kLine).
  int m_depth = 0;
  const AcRxClass* m_line[kLine] = {};
};

inline bool AcRxObject::isKindOf(const AcRxClass* c) const { return c && isA()->isDerivedFrom(c); }

// A dictionary of named run-time objects ("ClassDictionary", "DynamicLinker", ...).
class KTN_CAD_API AcRxDictionary : public AcRxObject {
 public:
  static AcRxClass* desc();
  AcRxClass* isA() const override;
  static AcRxDictionary* cast(const AcRxObject* p) {
    return p && p->isKindOf(desc()) ? static_cast<AcRxDictionary*>(const_cast<AcRxObject*>(p)) : nullptr;
  }
  AcRxObject* at(const ACHAR* key) const;
  AcRxObject* atPut(const ACHAR* key, AcRxObject* value);  // returns the previous entry
  AcRxObject* remove(const ACHAR* key);
  int numEntries() const { return (int)m_map.size(); }

 private:
  std::map<std::wstring, AcRxObject*> m_map;
};

// The process-wide registry of the host.
KTN_CAD_API AcRxDictionary* acrxSysRegistry();
KTN_CAD_API AcRxDictionary* acrxClassDictionary();

#define ACRX_DECLARE_MEMBERS(Cls)                                                              \
  static AcRxClass* desc();                                                                    \
  AcRxClass* isA() const override;                                                             \
  static Cls* cast(const AcRxObject* p) {                                                      \
    return p && p->isKindOf(desc()) ? static_cast<Cls*>(const_cast<AcRxObject*>(p)) : nullptr; \
  }

#define ACRX_DEFINE_MEMBERS_EX(Cls, Parent, Ctor, Dxf)                        \
  AcRxClass* Cls::desc() {                                                    \
    static AcRxClass* c = new AcRxClass(L## #Cls, Parent::desc(), Ctor, Dxf); \
    return c;                                                                 \
  }                                                                           \
  AcRxClass* Cls::isA() const { return desc(); }

#define ACRX_DEFINE_MEMBERS(Cls, Parent) ACRX_DEFINE_MEMBERS_EX(Cls, Parent, nullptr, L"")
#define ACRX_DXF_DEFINE_MEMBERS(Cls, Parent, Dxf) \
  ACRX_DEFINE_MEMBERS_EX(                         \
      Cls, Parent, []() -> AcRxObject* { return new Cls(); }, Dxf)
