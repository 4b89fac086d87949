// The command line's readers over a script: its answers as the command line splits them (LISP
// expressions over several lines included), each read as a number, a point and a colour, and
// each selection expression evaluated against a small drawing; then the same script read as the
// mouse and key events of a drag loop, with user-break tests between them.
#include "FuzzSupport.h"

#include <cad/AcDbEntities.h>
#include <cad/AcDbSymbolTableRecordPointer.h>
#include <cad/CadHost.h>
#include <cad/CadHostWindows.h>
#include <cad/CadInputValue.h>
#include <cad/CadSelectionExpression.h>

namespace {
void addEntity(AcDbEntity* e) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForWrite);
  if (ms.openStatus() == Acad::eOk && ms->appendAcDbEntity(e) == Acad::eOk)
    e->close();
  else
    delete e;
}

bool start() {
  CadHostWindows::create();
  if (CadHost::instance().openDrawing(L"") != Acad::eOk) std::abort();
  addEntity(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  addEntity(new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2));
  addEntity(new AcDbText(AcGePoint3d(1, 1, 0), L"文字", AcDbObjectId(), 2.5, 0));
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = start();
  (void)started;
  CadCommandLine& line = CadHost::instance().commandLine();
  line.reset();
  const std::wstring script = CodePage::DecodeText(std::string(fuzz::Bytes(data, size)));
  line.queueScript(script);
  while (true) {
    CadAnswer a = line.nextAnswer(true);
    if (a.kind == CadAnswer::End) break;
    if (a.kind != CadAnswer::Text) continue;
    double d;
    AcGePoint3d p;
    int color;
    CadInputValue::parseReal(a.text, d);
    CadInputValue::parsePoint(a.text, line.lastPoint(), p);
    CadInputValue::parseColor(a.text, color);
    if (CadSelectionExpression::isSelection(a.text)) {
      std::vector<AcDbObjectId> ids;
      std::wstring error;
      CadSelectionExpression::evaluate(a.text, ids, error);
    }
  }
  CadHost::instance().resetSession();
  line.queueScript(script);
  for (int track = 0;; track = (track + 1) & 15) {
    int type = track & 3;
    resbuf rb{};
    if (acedGrRead(track, &type, &rb) == RTCAN) break;
    acedUsrBrk();
  }
  CadHost::instance().resetSession();
  return 0;
}
