#pragma once
// The host with a new drawing and Dwgkit.arx loaded by bare name from the support path.
#include <gtest/gtest.h>

#include "cad/AcDbEntities.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/CadHost.h"

class DwgkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CadHost& h = CadHost::instance();
    h.resetSession();
    acDocManager->closeAll();
    ASSERT_EQ(h.openDrawing(L""), Acad::eOk);
    db = acdbHostApplicationServices()->workingDatabase();
    std::string bin = std::string(KTN_BINARY_DIR) + "/bin";
    h.supportPath() = {std::wstring(bin.begin(), bin.end())};
    h.clearTranscript();
    ASSERT_TRUE(acrxLoadModule(L"Dwgkit.arx", false));
  }
  void TearDown() override {
    acrxDynamicLinker->unloadAll();
    acDocManager->closeAll();
    CadHost::instance().resetSession();
  }
  std::wstring script(const std::wstring& text) {
    CadHost& h = CadHost::instance();
    h.clearTranscript();
    h.queueScript(text);
    h.runCommandLoop();
    return h.transcript();
  }
  // Queues answers for the next prompts of a function called directly.
  void answers(const std::wstring& text) { CadHost::instance().queueScript(text); }
  std::wstring out() const { return CadHost::instance().transcript(); }
  static bool has(const std::wstring& s, const std::wstring& part) { return s.find(part) != std::wstring::npos; }
  AcDbObjectId add(AcDbEntity* e) {
    AcDbBlockTableRecord* ms = nullptr;
    AcDbObjectId id;
    acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite);
    ms->appendAcDbEntity(id, e);
    ms->close();
    e->close();
    return id;
  }
  AcDbObjectId addLayer(const wchar_t* name) {
    AcDbLayerTable* t = nullptr;
    db->getLayerTable(t, AcDb::kForWrite);
    auto* r = new AcDbLayerTableRecord();
    r->setName(name);
    AcDbObjectId id;
    t->add(id, r);
    r->close();
    t->close();
    return id;
  }
  AcDbDatabase* db = nullptr;
};

// Records the commands the host runs.
struct CommandLog : AcEditorReactor {
  std::vector<std::wstring> names;
  CommandLog() { acedEditor->addReactor(this); }
  ~CommandLog() override { acedEditor->removeReactor(this); }
  void commandWillStart(const ACHAR* c) override { names.push_back(c); }
};
