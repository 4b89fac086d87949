// A small host application for the stand-in's tests: registers its commands in the shared
// group "OV" at initialisation and removes that group at unload.
#include "cad/AcApDocManager.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcEd.h"
#include "cad/AcGi.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/CadTransientGraphics.h"

#include <stdexcept>

#ifndef APP_TAG
#define APP_TAG L"A"
#endif

namespace {
void hello() { acutPrintf(L"\nHELLO %s", APP_TAG); }
void ask() {
  int v = 0;
  acedInitGet(RSG_NONULL, L"Left Right");
  int r = acedGetInt(L"\n数量或 [左(L)/右(R)]: ", &v);
  if (r == RTKWORD) {
    ACHAR kw[64];
    acedGetInput(kw);
    acutPrintf(L"\nKWORD %s", kw);
  } else if (r == RTNORM) {
    acutPrintf(L"\nINT %d", v);
  } else {
    acutPrintf(L"\nRESULT %d", r);
  }
}
// Reads the mouse and the keyboard as a drag loop does and prints each event, until Esc or the
// end of the input.
void track() {
  while (true) {
    int type = 2;  // the pick box while dragging
    resbuf rb{};
    int r = acedGrRead(15, &type, &rb);
    if (r != RTNORM) {
      acutPrintf(L"\nEND %d", r);
      return;
    }
    if (rb.restype == RTSHORT)
      acutPrintf(L"\nEVENT %d %d", type, rb.resval.rint);
    else
      acutPrintf(L"\nEVENT %d %g,%g,%g", type, rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
  }
}
// Asks for a point while a monitor shows a square of side 2 about the cursor and tells where
// the cursor went.
struct SquareAtCursor : AcEdInputPointMonitor {
  Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& in, AcEdInputPointMonitorResult&) override {
    const AcGePoint3d c = in.computedPoint();
    AcGePoint3d pts[4] = {c + AcGeVector3d(-1, -1, 0), c + AcGeVector3d(1, -1, 0), c + AcGeVector3d(1, 1, 0),
                          c + AcGeVector3d(-1, 1, 0)};
    in.drawContext()->geometry().polygon(4, pts);
    acutPrintf(L"\nMOVED %g,%g", c.x, c.y);
    return Acad::eOk;
  }
};
void watch() {
  SquareAtCursor monitor;
  AcEdInputPointManager* m = curDoc()->inputPointManager();
  m->addPointMonitor(&monitor);
  ads_point p;
  int r = acedGetPoint(nullptr, L"\n点: ", p);
  m->removePointMonitor(&monitor);
  if (r == RTNORM)
    acutPrintf(L"\nPOINT %g,%g,%g PREVIEW %d", p[0], p[1], p[2], (int)m->transientGraphics().primitives().size());
  else
    acutPrintf(L"\nRESULT %d", r);
}
// While switched on (TIPA, again to switch off), the entity under the cursor is lit and the tool
// tip names it; the cursor leaving it puts it out.
struct TipAtEntity : AcEdInputPointMonitor {
  AcDbObjectId lit;
  static void light(AcDbObjectId id, bool on) {
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    if (e.openStatus() != Acad::eOk) return;
    if (on)
      e->highlight();
    else
      e->unhighlight();
  }
  Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& in, AcEdInputPointMonitorResult& out) override {
    AcDbObjectId over = in.pickedEntities().isEmpty() ? AcDbObjectId() : in.pickedEntities().first();
    if (over != lit) {
      light(lit, false);
      light(over, true);
      lit = over;
    }
    if (!over.isNull()) out.setAdditionalTooltipString(L"实体在此 " APP_TAG);
    return Acad::eOk;
  }
};
TipAtEntity* g_tip = nullptr;
void tip() {
  AcEdInputPointManager* m = curDoc()->inputPointManager();
  if (g_tip) {
    m->removePointMonitor(g_tip);
    TipAtEntity::light(g_tip->lit, false);
    delete g_tip;
    g_tip = nullptr;
    acutPrintf(L"\nTIP OFF");
  } else {
    g_tip = new TipAtEntity;
    m->addPointMonitor(g_tip);
    acutPrintf(L"\nTIP ON");
  }
}
// Draws a line on a layer of its own making, then fails: with "1" for an answer it throws a
// standard exception, with anything else something that is not one.
void drawThenThrow() {
  AcDbDatabase* db = curDoc()->database();
  {
    AcDbLayerTablePointer layers(db, AcDb::kForWrite);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(L"半途层");
    if (layers.openStatus() != Acad::eOk || layers->add(layer) != Acad::eOk)
      delete layer;
    else
      layer->close();
  }
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForWrite);
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(50, 50, 0));
  line->setLayer(L"半途层");
  if (ms.openStatus() == Acad::eOk && ms->appendAcDbEntity(line) == Acad::eOk)
    line->close();
  else
    delete line;
  ms.close();
  acutPrintf(L"\nDREW %s", APP_TAG);
  int kind = 0;
  acedGetInt(L"\n种类: ", &kind);
  if (kind == 1) throw std::runtime_error("图层表已锁定");
  throw kind;
}
// Tells on the command line when a drawing it was loaded for is saved or about to close.
struct Watcher : AcEditorReactor {
  void saveComplete(AcDbDatabase*, const ACHAR* file) override { acutPrintf(L"\nSAVED %s %s", APP_TAG, file); }
  void beginClose(AcDbDatabase*) override { acutPrintf(L"\nCLOSING %s", APP_TAG); }
} g_watcher;
}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    acrxDynamicLinker->registerAppMDIAware(pkt);
    acedRegCmds()->addCommand(L"OV", L"HELLO" APP_TAG, L"HELLO" APP_TAG, ACRX_CMD::kTRANSPARENT, hello);
    acedRegCmds()->addCommand(L"OV", L"ASK" APP_TAG, L"ASK" APP_TAG, ACRX_CMD::kMODAL, ask);
    acedRegCmds()->addCommand(L"OV", L"TRACK" APP_TAG, L"TRACK" APP_TAG, ACRX_CMD::kMODAL, track);
    acedRegCmds()->addCommand(L"OV", L"WATCH" APP_TAG, L"WATCH" APP_TAG, ACRX_CMD::kMODAL, watch);
    acedRegCmds()->addCommand(L"OV", L"TIP" APP_TAG, L"TIP" APP_TAG, ACRX_CMD::kMODAL, tip);
    acedRegCmds()->addCommand(L"OV", L"THROW" APP_TAG, L"THROW" APP_TAG, ACRX_CMD::kMODAL, drawThenThrow);
    acedEditor->addReactor(&g_watcher);
    acutPrintf(L"\nINIT %s", APP_TAG);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acedRegCmds()->removeGroup(L"OV");
    acedEditor->removeReactor(&g_watcher);
    if (g_tip) {
      if (AcApDocument* doc = curDoc()) doc->inputPointManager()->removePointMonitor(g_tip);
      delete g_tip;
      g_tip = nullptr;
    }
    acutPrintf(L"\nUNLOAD %s", APP_TAG);
  }
  return AcRx::kRetOK;
}
