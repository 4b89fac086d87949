#pragma once
// The host with a new drawing and the sample component catalogue installed where the take-off
// looks for it (the product's registry entry points at a scratch install folder), loaded; the
// take-off state and the panel's stand-in back at their start.
#include "CadHostFixture.h"

#include <filesystem>
#include <string>
#include <vector>

#include <ui/WinApp.h>

#include "CatalogUtils.h"
#include "CompEntManager.h"
#include "CompInfoData.h"
#include "ProductData.h"
#include "RegistryManager.h"
#include "TakeoffPanel.h"
#include "TakeoffResult.h"
#include "TakeoffState.h"
#include "TermRecorderPanel.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcResbuf.h"
#include "TestPaths.h"

namespace takeofftest {

// A scratch install folder with the sample catalogue and a registry store whose product entry
// points at it. The registry store is the process's from then on.
inline std::string InstallSample(const std::string& name, bool withCatalog = true) {
  namespace fs = std::filesystem;
  std::string root = std::string(KTN_BINARY_DIR) + "/test-tmp/takeoff/" + name;
  fs::remove_all(root);
  fs::create_directories(fs::path(root) / "sys");
  fs::create_directories(fs::path(root) / "registry");
  if (withCatalog)
    fs::copy_file(fs::path(KTN_SOURCE_DIR) / "samples/install/sys/CompInfo.xml", fs::path(root) / "sys/CompInfo.xml");
  setenv("KTN_REGISTRY_DIR", (root + "/registry").c_str(), 1);
  CRegistryManager reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.CreateKey(CProductData::GetProductKey());
  reg.WriteString(L"DisplayPath", CString((root + "/").c_str()));
  return root;
}

// The application object whose profile keeps the windows' placement (the host stand-in has none of
// its own); made on first use and kept for the process.
inline CWinApp& ProfileApp() {
  static CWinApp app(L"TakeoffTests");
  return app;
}

// The extended data of the take-off record as (code, value text) pairs, application name first.
inline std::vector<std::pair<int, std::wstring>> RecordItems(AcDbObjectId id) {
  std::vector<std::pair<int, std::wstring>> items;
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  if (e.openStatus() != Acad::eOk) return items;
  resbuf* chain = e->xData(CCompEntManager::AppName());
  for (resbuf* r = chain; r; r = r->rbnext) {
    CString v;
    switch (r->restype) {
      case 1000:
      case 1001:
        v = r->resval.rstring;
        break;
      case 1070:
        v.Format(L"%d", r->resval.rint);
        break;
      case 1071:
        v.Format(L"%d", (int)r->resval.rlong);
        break;
      default:
        v.Format(L"%g", r->resval.rreal);
        break;
    }
    items.push_back({r->restype, std::wstring(v.GetString())});
  }
  acutRelRb(chain);
  return items;
}

}  // namespace takeofftest

class TakeoffTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    if (HasFatalFailure()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = takeofftest::InstallSample(std::string(info->test_suite_name()) + "-" + info->name());
    TCHAR error[260] = L"";
    ASSERT_TRUE(CCompInfoData::GetSingleton().LoadFromFile(CatalogUtils::GetCompInfoFileName(), error))
        << CString(error).GetString();
    TakeoffState::SetGroupCounter(0);
    TakeoffState::SetRescanNeeded(true);
    TakeoffState::SetNavigationPosition(TakeoffState::kNoGroup);
    TakeoffPanel::Install(nullptr);
    panel().Reset();
    TakeoffResult::ResetWriteFailureCount();
    CadHost::instance().commandLine().clearTranscript();
  }
  void TearDown() override {
    CadHostTest::TearDown();
    CCompInfoData::GetSingleton().Release();
  }
  // The host finds the application among the built programs; the catalogue is left for it to load.
  void FindBuiltApplication() {
    CCompInfoData::GetSingleton().Release();
    CadHost::instance().supportPath().setFolders({cadtest::wide(std::string(KTN_BINARY_DIR) + "/bin")});
  }
  // ... and loads it.
  void LoadApplication() {
    FindBuiltApplication();
    ASSERT_TRUE(acrxLoadModule(L"Takeoff.arx", false));
  }
  static CTermRecorderPanel& panel() { return TakeoffPanel::Recorder(); }
  std::wstring out() const { return CadHost::instance().commandLine().transcript(); }
  AcDbObjectId add(AcDbEntity* e) { return cadtest::add(*db, e); }
  AcDbObjectId addLine(double x0, double y0, double x1, double y1) {
    return add(new AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0)));
  }
  // Writes a record through a manager of the type and name, the counter at the group.
  bool write(AcDbObjectId id, KTN::CompType type, const wchar_t* name, double quantity, int multiplier, int group) {
    TakeoffState::SetGroupCounter(group);
    return CCompEntManager(type, name).WriteXData(quantity, multiplier, id);
  }
  static int layerColor(const wchar_t* name) {
    CLayerManagerProbe probe(name);
    return probe.color;
  }
  // Reads a layer's colour index (-1: no such layer).
  struct CLayerManagerProbe {
    int color = -1;
    explicit CLayerManagerProbe(const wchar_t* name) {
      AcDbLayerTablePointer t(acdbHostApplicationServices()->workingDatabase(), AcDb::kForRead);
      AcDbObjectId id;
      if (t.openStatus() != Acad::eOk || t->getAt(name, id) != Acad::eOk) return;
      AcDbObjectPointer<AcDbLayerTableRecord> r(id, AcDb::kForRead);
      if (r.openStatus() == Acad::eOk) color = r->colorIndex();
    }
  };
  std::string root;
};
