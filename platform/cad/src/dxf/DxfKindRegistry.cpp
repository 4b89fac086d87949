/*
 * Maps DXF record names and runtime classes to the kinds that read and write them. Each kind is
 * one const object at namespace scope, and the name tables point into those objects, so every
 * pointer handed out lives as long as the program. Reading looks a name up by an exact scan of one
 * table. Writing walks a class and its parents, comparing each one's wide DXF name with the ASCII
 * names in the table. Proxy classes are matched by identity before any table is searched, and
 * since no table names them, a name lookup never returns a proxy kind.
 */
#include "DxfKindRegistry.h"

#include <cwchar>

#include "cad/AcDbProxyEntity.h"
#include "cad/AcDbProxyObject.h"

#include "DxfArc.h"
#include "DxfAttribute.h"
#include "DxfAttributeDefinition.h"
#include "DxfBlockRecordTable.h"
#include "DxfCircle.h"
#include "DxfDictionary.h"
#include "DxfDimStyleTable.h"
#include "DxfDimension.h"
#include "DxfEllipse.h"
#include "DxfFace.h"
#include "DxfGroup.h"
#include "DxfHatch.h"
#include "DxfInsert.h"
#include "DxfLayerTable.h"
#include "DxfLeader.h"
#include "DxfLine.h"
#include "DxfLinetypeTable.h"
#include "DxfLwPolyline.h"
#include "DxfMText.h"
#include "DxfPoint.h"
#include "DxfPolyline.h"
#include "DxfProxyEntity.h"
#include "DxfProxyObject.h"
#include "DxfRay.h"
#include "DxfRegAppTable.h"
#include "DxfRegion.h"
#include "DxfSolid.h"
#include "DxfSpline.h"
#include "DxfText.h"
#include "DxfTextStyleTable.h"
#include "DxfViewTable.h"
#include "DxfViewport.h"
#include "DxfViewportTable.h"
#include "DxfXline.h"
#include "DxfSortentsTable.h"
#include "DxfXrecord.h"

namespace {

// One const instance per kind, shared by every lookup and every record of that kind.
const DxfLine kLine;
const DxfCircle kCircle;
const DxfArc kArc;
const DxfLwPolyline kLwPolyline;
const DxfPolyline kPolyline;
const DxfPoint kPoint;
const DxfText kText;
const DxfAttributeDefinition kAttributeDefinition;
const DxfAttribute kAttribute;
const DxfInsert kInsert;
const DxfMText kMText;
const DxfHatch kHatch;
const DxfRegion kRegion;
const DxfDimension kDimension;
const DxfSolid kSolid;
const DxfViewport kViewport;
const DxfEllipse kEllipse;
const DxfSpline kSpline;
const DxfFace kFace;
const DxfLeader kLeader;
const DxfRay kRay;
const DxfXline kXline;
// Reached only through entityFor's identity check; kEntities has no entry for it.
const DxfProxyEntity kProxyEntity;

const DxfBlockRecordTable kBlockRecordTable;
const DxfLayerTable kLayerTable;
const DxfLinetypeTable kLinetypeTable;
const DxfTextStyleTable kTextStyleTable;
const DxfDimStyleTable kDimStyleTable;
const DxfRegAppTable kRegAppTable;
const DxfViewTable kViewTable;
const DxfViewportTable kViewportTable;

const DxfDictionary kDictionary;
const DxfGroup kGroup;
const DxfSortentsTable kSortentsTable;
const DxfXrecord kXrecord;
const DxfProxyObject kProxyObject;

// A DXF name paired with the kind that handles it; the pointer always aims at one of the constants
// above.
template <class Kind>
struct Entry {
  std::string_view name;
  const Kind* kind;
};

// Entities and objects not named here (3DSOLID, BODY, LAYOUT, MATERIAL...) are kept as the
// drawing held them: read into proxies, written by the proxy kinds.
const Entry<DxfEntityKind> kEntities[] = {
    {"LINE", &kLine},         {"CIRCLE", &kCircle},
    {"ARC", &kArc},           {"LWPOLYLINE", &kLwPolyline},
    {"POLYLINE", &kPolyline}, {"POINT", &kPoint},
    {"TEXT", &kText},         {"ATTDEF", &kAttributeDefinition},
    {"ATTRIB", &kAttribute},  {"INSERT", &kInsert},
    {"MTEXT", &kMText},       {"HATCH", &kHatch},
    {"REGION", &kRegion},     {"DIMENSION", &kDimension},
    {"SOLID", &kSolid},       {"TRACE", &kSolid},
    {"VIEWPORT", &kViewport}, {"ELLIPSE", &kEllipse},
    {"SPLINE", &kSpline},     {"3DFACE", &kFace},
    {"LEADER", &kLeader},     {"RAY", &kRay},
    {"XLINE", &kXline},
};

// Symbol tables are looked up by the name a TABLE gives, which is separate from entity and object
// names.
const Entry<DxfTableKind> kTables[] = {
    {"BLOCK_RECORD", &kBlockRecordTable},
    {"LAYER", &kLayerTable},
    {"LTYPE", &kLinetypeTable},
    {"STYLE", &kTextStyleTable},
    {"DIMSTYLE", &kDimStyleTable},
    {"APPID", &kRegAppTable},
    {"VIEW", &kViewTable},
    {"VPORT", &kViewportTable},
};

const Entry<DxfObjectKind> kObjects[] = {
    {"DICTIONARY", &kDictionary},
    {"GROUP", &kGroup},
    {"XRECORD", &kXrecord},
    {"SORTENTSTABLE", &kSortentsTable},
};

// Linear scan with exact, case-sensitive comparison, so the first match wins: "TRACE" gives
// &kSolid, while "line" gives null.
template <class Kind, size_t N>
const Kind* byName(const Entry<Kind> (&entries)[N], std::string_view name) {
  for (const auto& e : entries)
    if (e.name == name) return e.kind;
  return nullptr;
}

// Class names are wide, the table's are ASCII.
bool sameName(std::string_view a, const wchar_t* b) {
  // Each narrow byte is widened through unsigned char, so a byte above 127 is compared as its own
  // value and not sign-extended.
  size_t i = 0;
  for (; i < a.size(); ++i)
    if (b[i] != (wchar_t)(unsigned char)a[i]) return false;
  // All of a matched, so b must end there too: "LINE" against L"LINEAR" fails.
  return b[i] == 0;
}

template <class Kind, size_t N>
const Kind* byClass(const Entry<Kind> (&entries)[N], const AcRxClass* cls) {
  // The nearest class with a listed name wins: a class whose own name is absent from the table
  // falls back to its parent's entry.
  for (; cls; cls = cls->myParent()) {
    const wchar_t* name = cls->dxfName();
    // An empty DXF name is skipped; the loop's step still moves on to the parent.
    if (!*name) continue;
    for (const auto& e : entries)
      if (sameName(e.name, name)) return e.kind;
  }
  return nullptr;
}

}  // namespace

namespace DxfKindRegistry {

const DxfEntityKind* entity(std::string_view dxfName) { return byName(kEntities, dxfName); }
const DxfTableKind* table(std::string_view dxfName) { return byName(kTables, dxfName); }
const DxfObjectKind* object(std::string_view dxfName) { return byName(kObjects, dxfName); }
const DxfEntityKind* entityFor(const AcRxClass* cls) {
  // Checked by identity before the table, because the proxy kind has no name entry that byClass
  // could find.
  if (cls == AcDbProxyEntity::desc()) return &kProxyEntity;
  return byClass(kEntities, cls);
}
const DxfObjectKind* objectFor(const AcRxClass* cls) {
  if (cls == AcDbProxyObject::desc()) return &kProxyObject;
  return byClass(kObjects, cls);
}

}  // namespace DxfKindRegistry
