// The command line's readers over a script: its answers as the command line splits them (LISP
// expressions over several lines included), each read as a number, a point and a colour, and
// each selection expression evaluated against a small drawing.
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
  line.queueScript(CodePage::DecodeText(std::string(fuzz::Bytes(data, size))));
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
  return 0;
}
