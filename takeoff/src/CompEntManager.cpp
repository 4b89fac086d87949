#include "CompEntManager.h"

#include <climits>
#include <cmath>
#include <memory>

#include "AcDbUtils.h"
#include "CompInfoData.h"
#include "LayerManager.h"
#include "StringUtils.h"
#include "TakeoffState.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"
#include "cad/AcResbuf.h"

namespace {

const int kTypeCode = 1070;
const int kNameCode = 1000;
const int kQuantityCode = 1040;
const int kMultiplierCode = 1042;
const int kGroupCode = 1071;
// Occurrences of the 32-bit code after the group number: the multiplier as an integer and the
// group number it was written with.
const int kMultiplierCopyIndex = 1;
const int kCopyGroupIndex = 2;

struct ChainRelease {
  void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using Chain = std::unique_ptr<resbuf, ChainRelease>;

Chain ReadChain(const AcDbObject* pObj) { return Chain(pObj ? pObj->xData(CCompEntManager::AppName()) : nullptr); }

// The index-th item of the code after the application name, or null.
const resbuf* FindItem(const resbuf* chain, int code, int index) {
  for (const resbuf* r = chain ? chain->rbnext : nullptr; r; r = r->rbnext)
    if (r->restype == code && index-- == 0) return r;
  return nullptr;
}

// The record's items, read from its chain (null: no record).
bool TypeOf(const resbuf* chain, int& nType) {
  const resbuf* r = FindItem(chain, kTypeCode, 0);
  if (!r) return false;
  nType = r->resval.rint;
  return true;
}

bool NameOf(const resbuf* chain, CString& name) {
  const resbuf* r = FindItem(chain, kNameCode, 0);
  if (!r) return false;
  name = r->resval.rstring ? r->resval.rstring : L"";
  return true;
}

bool QuantityOf(const resbuf* chain, double& dQuantity) {
  const resbuf* r = FindItem(chain, kQuantityCode, 0);
  if (!r) return false;
  dQuantity = r->resval.rreal;
  return true;
}

// The multiplier from the record's 1042 real and its first three 32-bit items (any may be null):
// the integer copy when it was written with the record's group number, else the real.
void MultiplierFrom(const resbuf* real, const resbuf* group, const resbuf* copy, const resbuf* copyGroup,
                    int& nMultiplier) {
  if (group && copy && copyGroup && copyGroup->resval.rlong == group->resval.rlong && copy->resval.rlong >= 1) {
    nMultiplier = copy->resval.rlong;
    return;
  }
  // A record without the copy: the real, to the nearest integer and at least 1 (a scaled entity
  // may hold 2.9999999 or 0.3 there).
  double v = real->resval.rreal;
  if (!(v >= 1))
    nMultiplier = 1;
  else if (v >= static_cast<double>(INT_MAX))
    nMultiplier = INT_MAX;
  else
    nMultiplier = static_cast<int>(std::lround(v));
}

bool MultiplierOf(const resbuf* chain, int& nMultiplier) {
  const resbuf* real = FindItem(chain, kMultiplierCode, 0);
  if (!real) return false;
  MultiplierFrom(real, FindItem(chain, kGroupCode, 0), FindItem(chain, kGroupCode, kMultiplierCopyIndex),
                 FindItem(chain, kGroupCode, kCopyGroupIndex), nMultiplier);
  return true;
}

bool GroupOf(const resbuf* chain, Adesk::Int32& nGroup) {
  const resbuf* r = FindItem(chain, kGroupCode, 0);
  if (!r) return false;
  nGroup = r->resval.rlong;
  return true;
}

// The index-th item of the code, items of the code with value 0 appended at the end up to it.
resbuf* ItemAt(resbuf* chain, int code, int index) {
  resbuf* tail = chain;
  for (resbuf* r = chain->rbnext; r; r = r->rbnext) {
    if (r->restype == code && index-- == 0) return r;
    tail = r;
  }
  resbuf* r = nullptr;
  for (; index >= 0; --index) {
    r = code == kNameCode ? cadRbText(code, L"") : acutNewRb(code);
    if (code != kNameCode) r->resval.rreal = 0;
    if (code == kTypeCode) r->resval.rint = 0;
    if (code == kGroupCode) r->resval.rlong = 0;
    tail->rbnext = r;
    tail = r;
  }
  return r;
}

int DecimalsOfCatalog() { return static_cast<int>(CCompInfoData::GetSingleton().GetPrec()); }

CString FormatNumber(double value, int decimals) {
  TCHAR buffer[512] = L"";
  StringUtils::Double2String(value, decimals, buffer);
  return buffer;
}

}  // namespace

CCompEntManager::CCompEntManager(KTN::CompType eType, const CString& compName)
    : m_nCompType(eType), m_strCompName(compName) {
  CCompInfoData& catalog = CCompInfoData::GetSingleton();
  COneCompNode node;
  CCompTypeNode typeNode;
  if (!catalog.GetOneCompNode(eType, compName, node) && catalog.GetCompTypeNode(eType, typeNode)) {
    node = typeNode.GetDefaultCompNode();
    node.SetName(compName);
    catalog.AddOneCompNode(eType, node);
  }
}

CCompEntManager::~CCompEntManager() = default;

LPCTSTR CCompEntManager::AppName() { return L"KTN_NUMBER"; }

CString CCompEntManager::GetCompLayer(AcDbDatabase* pDb) const {
  CCompTypeNode typeNode;
  if (!CCompInfoData::GetSingleton().GetCompTypeNode(GetCompType(), typeNode)) return CString();
  CString layer = typeNode.CalcLayerName(m_strCompName);
  CLayerManager manager(layer, false, pDb);
  if (manager.IsExist()) return layer;
  if (manager.Create() && manager.SetColorIndex(static_cast<int>(typeNode.CalcLayerColor(m_strCompName)))) return layer;
  return CString();
}

CCompEntManager::Placement CCompEntManager::GetPlacement(AcDbDatabase* pDb) const {
  Placement placement;
  placement.layer = GetCompLayer(pDb);
  if (placement.layer.IsEmpty()) return placement;
  if (GetCompType() == KTN::CompTypeLine)
    placement.hasWidth = CCompInfoData::GetSingleton().GetCompWidth(GetCompType(), m_strCompName, placement.width);
  placement.layerId = AcDbUtils::GetLayerIdByLayerName(placement.layer, pDb);
  if (AcDbDatabase* db = pDb ? pDb : acdbHostApplicationServices()->workingDatabase())
    placement.linetypeId = db->celtype();
  return placement;
}

Acad::ErrorStatus CCompEntManager::Append(AcDbEntity* pEnt, AcDbObjectId& id, AcDbDatabase* pDb) const {
  if (!pEnt) return Acad::eNotApplicable;
  return Append(pEnt, GetPlacement(pDb), id, pDb);
}

Acad::ErrorStatus CCompEntManager::Append(AcDbEntity* pEnt, const Placement& placement, AcDbObjectId& id,
                                          AcDbDatabase* pDb) const {
  if (!pEnt || placement.layer.IsEmpty()) return Acad::eNotApplicable;
  if (placement.hasWidth) {
    if (AcDbPolyline* pline = AcDbPolyline::cast(pEnt)) pline->setConstantWidth(placement.width);
  }
  Acad::ErrorStatus es = placement.layerId.isNull() ? Acad::eKeyNotFound : pEnt->setLayer(placement.layerId, true);
  if (es != Acad::eOk) {
    acutPrintf(L"!%s@%d: %s", L"CompEntManager", 233, acadErrorStatusText(es));
    return es;
  }
  // The linetype the append would look up for every entity without one, given at once.
  if (!placement.linetypeId.isNull() && pEnt->linetypeId().isNull()) pEnt->setLinetype(placement.linetypeId);
  return AcDbUtils::Append(pEnt, id, pDb);
}

// What one array of entities written in a row shares: the database the application was last
// registered in, and the record of an entity that had none, built once.
struct CCompEntManager::WriteBatch {
  AcDbDatabase* registered = nullptr;
  Chain fresh;
  // The entity of `written` that held no extended data and was given the fresh record: every
  // other such entity of that database in the batch takes over its data as it is, without the
  // same record being checked again.
  AcDbDatabase* written = nullptr;
  AcDbObjectId writtenFrom;
};

bool CCompEntManager::WriteXData(double dQuantity, int nMultiplier, AcDbEntity* pEnt) const {
  WriteBatch batch;
  return WriteRecord(dQuantity, nMultiplier, pEnt, batch, ReadChain(pEnt).release());
}

void CCompEntManager::FillRecord(resbuf* head, double dQuantity, int nMultiplier) const {
  if (nMultiplier < 1) nMultiplier = 1;
  const Adesk::Int32 group = TakeoffState::GetGroupCounter();
  ItemAt(head, kTypeCode, 0)->resval.rint = static_cast<short>(m_nCompType);
  cadSetRbString(ItemAt(head, kNameCode, 0), m_strCompName);
  ItemAt(head, kQuantityCode, 0)->resval.rreal = dQuantity;
  ItemAt(head, kMultiplierCode, 0)->resval.rreal = nMultiplier;
  ItemAt(head, kGroupCode, 0)->resval.rlong = group;
  ItemAt(head, kGroupCode, kMultiplierCopyIndex)->resval.rlong = nMultiplier;
  ItemAt(head, kGroupCode, kCopyGroupIndex)->resval.rlong = group;
}

bool CCompEntManager::WriteRecord(double dQuantity, int nMultiplier, AcDbEntity* pEnt, WriteBatch& batch,
                                  resbuf* current) const {
  Chain chain(current);
  if (!pEnt || !pEnt->isWriteEnabled()) return false;
  AcDbDatabase* pDb = pEnt->database() ? pEnt->database() : acdbHostApplicationServices()->workingDatabase();
  // Registered when first written (false when it already was); an unregistered application
  // makes the write below fail. Once for the entities of one database written in a row.
  if (pDb != batch.registered) {
    acdbRegApp(AppName(), pDb);
    batch.registered = pDb;
  }
  if (!chain) {
    // No record yet: the same new record for every such entity of the batch.
    if (!batch.fresh) {
      batch.fresh.reset(cadRbText(1001, AppName()));
      FillRecord(batch.fresh.get(), dQuantity, nMultiplier);
    }
    const bool none = pEnt->xDataView().isEmpty();
    if (none && batch.written == pDb) {
      AcDbObjectPointer<AcDbObject> from(batch.writtenFrom, AcDb::kForRead);
      if (from.openStatus() == Acad::eOk && pEnt->setXDataAsIn(from->xDataView()) == Acad::eOk) return true;
    }
    if (pEnt->setXData(batch.fresh.get()) != Acad::eOk) return false;
    if (none) {
      batch.written = pDb;
      batch.writtenFrom = pEnt->objectId();
    }
    return true;
  }
  // The record as it stands (items of other codes stay), its five values replaced in place.
  FillRecord(chain.get(), dQuantity, nMultiplier);
  return pEnt->setXData(chain.get()) == Acad::eOk;
}

bool CCompEntManager::WriteXData(double dQuantity, int nMultiplier, AcDbObjectId id) const {
  AcDbObjectPointer<AcDbEntity> pEnt(id, AcDb::kForWrite);
  if (pEnt.openStatus() != Acad::eOk) return false;
  return WriteXData(dQuantity, nMultiplier, pEnt.object());
}

int CCompEntManager::WriteXData(double dQuantity, int nMultiplier, const AcDbObjectIdArray& ids) const {
  return WriteXData(dQuantity, nMultiplier, ids, nullptr);
}

int CCompEntManager::WriteXData(double dQuantity, int nMultiplier, const AcDbObjectIdArray& ids,
                                std::vector<resbuf*>* before) const {
  int failures = 0;
  WriteBatch batch;
  if (before) before->reserve(before->size() + static_cast<size_t>(ids.length()));
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> pEnt(id, AcDb::kForWrite);
    if (pEnt.openStatus() != Acad::eOk) {
      if (before) before->push_back(nullptr);
      ++failures;
      continue;
    }
    resbuf* current = pEnt->xData(AppName());
    if (before) {
      before->push_back(current);
      // The saved chain is the caller's; the record is written over a copy of its own.
      current = current ? pEnt->xData(AppName()) : nullptr;
    }
    if (!WriteRecord(dQuantity, nMultiplier, pEnt.object(), batch, current)) ++failures;
  }
  return failures;
}

bool CCompEntManager::GetCompType(const AcDbEntity* pEnt, int& nType) {
  return TypeOf(ReadChain(pEnt).get(), nType);
}

bool CCompEntManager::GetCompName(const AcDbEntity* pEnt, CString& name) {
  return NameOf(ReadChain(pEnt).get(), name);
}

bool CCompEntManager::GetQuantity(const AcDbEntity* pEnt, double& dQuantity) {
  return QuantityOf(ReadChain(pEnt).get(), dQuantity);
}

bool CCompEntManager::GetMultiplier(const AcDbEntity* pEnt, int& nMultiplier) {
  return MultiplierOf(ReadChain(pEnt).get(), nMultiplier);
}

bool CCompEntManager::GetGroupNumber(const AcDbEntity* pEnt, Adesk::Int32& nGroup) {
  return GroupOf(ReadChain(pEnt).get(), nGroup);
}

bool CCompEntManager::GetGroupNumber(AcDbObjectId id, Adesk::Int32& nGroup) {
  AcDbObjectPointer<AcDbEntity> pEnt(id, AcDb::kForRead);
  if (pEnt.openStatus() != Acad::eOk) return false;
  return GetGroupNumber(pEnt.object(), nGroup);
}

bool CCompEntManager::HasRecord(const AcDbEntity* pEnt) { return ReadChain(pEnt) != nullptr; }

namespace {

// Application names compare as the host compares them: the letters a to z folded to capitals.
bool SameAppName(const ACHAR* a, const ACHAR* b) {
  for (;; ++a, ++b) {
    wchar_t x = *a, y = *b;
    if (x >= L'a' && x <= L'z') x = x - L'a' + L'A';
    if (y >= L'a' && y <= L'z') y = y - L'a' + L'A';
    if (x != y) return false;
    if (!x) return true;
  }
}

}  // namespace

bool CCompEntManager::ReadRecord(const AcDbObject* pObj, Record& record) {
  if (!pObj) return false;
  // The record's items read where the object keeps them, in one walk and without a copy of its
  // chain: the run of the application's items is the one its extended data would give (from the
  // first item naming the application up to the next naming another), and its items are taken as
  // the single readers take them, the first of each code and the first three 32-bit items. The
  // name is copied while its item is read; on false the record's fields are left unspecified.
  const ACHAR* app = AppName();
  bool in = false, met = false;
  bool type = false, name = false, quantity = false, multiplier = false;
  int nLongs = 0;
  double real = 0;
  Adesk::Int32 longs[kCopyGroupIndex + 1] = {};
  pObj->xDataView().forEachWhile([&](const resbuf* r) {
    if (r->restype == 1001) {
      in = SameAppName(r->resval.rstring ? r->resval.rstring : L"", app);
      if (!in) return !met;
      if (!met) {
        met = true;  // the run's first item names it and is no item of the record
        return true;
      }
    }
    if (!in) return true;
    switch (r->restype) {
      case kTypeCode:
        if (!type) {
          type = true;
          record.type = r->resval.rint;
        }
        break;
      case kNameCode:
        if (!name) {
          name = true;
          record.name = r->resval.rstring ? r->resval.rstring : L"";
        }
        break;
      case kQuantityCode:
        if (!quantity) {
          quantity = true;
          record.quantity = r->resval.rreal;
        }
        break;
      case kMultiplierCode:
        if (!multiplier) {
          multiplier = true;
          real = r->resval.rreal;
        }
        break;
      case kGroupCode:
        if (nLongs <= kCopyGroupIndex) longs[nLongs++] = r->resval.rlong;
        break;
      default:
        break;
    }
    return true;
  });
  if (!type || !name || !quantity || !multiplier || nLongs == 0) return false;
  // The multiplier as MultiplierFrom makes it from the items found.
  resbuf realItem{}, groupItem{}, copyItem{}, copyGroupItem{};
  realItem.resval.rreal = real;
  groupItem.resval.rlong = longs[0];
  copyItem.resval.rlong = longs[kMultiplierCopyIndex];
  copyGroupItem.resval.rlong = longs[kCopyGroupIndex];
  MultiplierFrom(&realItem, &groupItem, nLongs > kMultiplierCopyIndex ? &copyItem : nullptr,
                 nLongs > kCopyGroupIndex ? &copyGroupItem : nullptr, record.multiplier);
  record.group = longs[0];
  return true;
}

void CCompEntManager::ViewOf(AcDbObjectId id, const Record& record, RecordView& view) {
  const CCompInfoData& catalog = CCompInfoData::GetSingleton();
  // The type number comes from the drawing: one that names no type is shown as none.
  const KTN::CompType eType = record.type >= KTN::CompTypePoint && record.type <= KTN::CompTypeAll
                                  ? static_cast<KTN::CompType>(record.type)
                                  : KTN::CompTypeNone;
  const double shown = ToShownQuantity(eType, record.quantity);
  view.id = id;
  view.typeName = CCompInfoData::GetTypeName(eType);
  view.compName = record.name;
  view.total = shown * record.multiplier;
  view.unitName = catalog.GetUnitName(eType);
  view.formula.Format(L"%s*%d", FormatNumber(shown, DecimalsOfCatalog()).GetString(), record.multiplier);
  view.group = record.group;
}

Acad::ErrorStatus CCompEntManager::GetRecordView(AcDbObjectId id, RecordView& view) {
  AcDbObjectPointer<AcDbEntity> pEnt(id, AcDb::kForRead);
  if (pEnt.openStatus() != Acad::eOk) return pEnt.openStatus();
  Record record;
  if (!ReadRecord(pEnt.object(), record)) return Acad::eNotApplicable;
  ViewOf(id, record, view);
  return Acad::eOk;
}

Acad::ErrorStatus CCompEntManager::GetDescription(AcDbObjectId id, CString& text, Adesk::Int32& nGroup) {
  RecordView view;
  Acad::ErrorStatus es = GetRecordView(id, view);
  if (es != Acad::eOk) return es;
  if (view.compName.IsEmpty()) view.compName = L"-";
  text.Format(L"构件类型:%s\n构件名称:%s\n工程量:  %s(%s)\n计算式:  %s", view.typeName.GetString(),
              view.compName.GetString(), FormatNumber(view.total, DecimalsOfCatalog()).GetString(),
              view.unitName.GetString(), view.formula.GetString());
  nGroup = view.group;
  return Acad::eOk;
}

double CCompEntManager::ToShownQuantity(KTN::CompType eType, double dStored) {
  if (eType == KTN::CompTypeLine && CCompInfoData::GetSingleton().GetUnitType() == KTN::UnitMeter)
    return dStored / 1000.0;
  return dStored;
}
