// A host application for the round-trip test of extended data: its command XDATAPUT gives every
// entity of model space the data an application keeps on drawing objects, as the suite's helper
// builds it (each application's items behind its 1001 item, texts empty rather than null), and
// an extension record under a dictionary of the entity's extension dictionary. The values are
// the ones ezdxf_xdata.py expects.
#include <vector>

#include "cad/AcDbBlockTableRecordIterator.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcDbXrecord.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

namespace {

const double kAt[3] = {1.5, -2, 3};
const double kDir[3] = {0, 0, 1};

// Each application's data as its own chain: the host takes them one after the other.
std::vector<resbuf*> Chains() {
  return {
      acutBuildList(1001, L"KTN_NUMBER", 1070, 3, 1000, L"框架柱", 1040, -2.5, 1042, 4.0, 1071, 70000, 0),
      acutBuildList(1001, L"KTN_GALLERY", 1000, L"图库 说明", 1000, L"", 1000, L"Latin", 1010, kAt, 1011, kDir, 1041,
                    0.125, 1070, -5, 1071, -70000, 1002, L"{", 1070, 1, 1002, L"}", 0),
  };
}

bool PutRecord(AcDbEntity* e) {
  if (e->createExtensionDictionary() != Acad::eOk) return false;
  AcDbObjectPointer<AcDbDictionary> xdict(e->extensionDictionary(), AcDb::kForWrite);
  if (xdict.openStatus() != Acad::eOk) return false;
  auto* sub = new AcDbDictionary();
  AcDbObjectId subId;
  if (xdict->setAt(L"KTN", sub, subId) != Acad::eOk) {
    delete sub;
    return false;
  }
  auto* rec = new AcDbXrecord();
  resbuf* items = acutBuildList(1, L"柱", 40, 2.5, 70, 3, 90, 70000, 10, kAt, 1, L"", 0);
  Acad::ErrorStatus es = rec->setFromRbChain(items);
  acutRelRb(items);
  AcDbObjectId recId;
  if (es == Acad::eOk) es = sub->setAt(L"构件", rec, recId);
  if (es != Acad::eOk)
    delete rec;
  else
    rec->close();
  sub->close();
  return es == Acad::eOk;
}

void Put() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  for (const wchar_t* app : {L"KTN_NUMBER", L"KTN_GALLERY"}) acdbRegApp(app, db);
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  AcDbBlockTableRecordIterator* it = nullptr;
  if (ms.openStatus() != Acad::eOk || ms->newIterator(it) != Acad::eOk) {
    acutPrintf(L"\nXDATAPUT: 打不开模型空间");
    return;
  }
  int done = 0, failed = 0;
  for (; !it->done(); it->step()) {
    AcDbEntity* e = nullptr;
    if (it->getEntity(e, AcDb::kForWrite) != Acad::eOk) {
      ++failed;
      continue;
    }
    bool ok = true;
    for (resbuf* chain : Chains()) {
      ok = e->setXData(chain) == Acad::eOk && ok;
      acutRelRb(chain);
    }
    ok = PutRecord(e) && ok;
    e->close();
    ++(ok ? done : failed);
  }
  delete it;
  acutPrintf(L"\nXDATAPUT %d %d", done, failed);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    acrxDynamicLinker->registerAppMDIAware(pkt);
    acedRegCmds()->addCommand(L"KTNXDATA", L"XDATAPUT", L"XDATAPUT", ACRX_CMD::kMODAL, Put);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acedRegCmds()->removeGroup(L"KTNXDATA");
  }
  return AcRx::kRetOK;
}
