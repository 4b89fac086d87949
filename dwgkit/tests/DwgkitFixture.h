#pragma once
// The host with a new drawing and Dwgkit.arx loaded by bare name from the support path.
#include "CadHostFixture.h"

#include <vector>

#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "TestPaths.h"

class DwgkitTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    if (HasFatalFailure()) return;
    CadHost& h = CadHost::instance();
    h.supportPath().setFolders({cadtest::wide(std::string(KTN_BINARY_DIR) + "/bin")});
    h.commandLine().clearTranscript();
    ASSERT_TRUE(acrxLoadModule(L"Dwgkit.arx", false));
  }
  // Queues answers for the next prompts of a function called directly.
  void answers(const std::wstring& text) { CadHost::instance().commandLine().queueScript(text); }
  std::wstring out() const { return CadHost::instance().commandLine().transcript(); }
  AcDbObjectId add(AcDbEntity* e) { return cadtest::add(*db, e); }
  AcDbObjectId addLayer(const wchar_t* name) { return cadtest::addLayer(*db, name); }
  // A new block of the given entities (closed), with its origin.
  AcDbObjectId makeBlock(const wchar_t* name, std::vector<AcDbEntity*> ents, AcGePoint3d origin = AcGePoint3d()) {
    AcDbObjectId id = cadtest::makeBlock(*db, name, ents, origin);
    EXPECT_TRUE(id.isValid());
    return id;
  }
  // Appends an entity to a record and closes it.
  AcDbObjectId addTo(AcDbObjectId owner, AcDbEntity* e) {
    AcDbBlockTableRecordPointer rec(owner, AcDb::kForWrite);
    AcDbObjectId id;
    EXPECT_EQ(rec->appendAcDbEntity(id, e), Acad::eOk);
    e->close();
    return id;
  }
};

// Records the commands the host runs.
struct CommandLog : AcEditorReactor {
  std::vector<std::wstring> names;
  CommandLog() { acedEditor->addReactor(this); }
  ~CommandLog() override { acedEditor->removeReactor(this); }
  void commandWillStart(const ACHAR* c) override { names.push_back(c); }
};
