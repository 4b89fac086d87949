/*
 * Tests the loaded Dwgkit module inside the host fixture: the commands it registers and how they
 * run, unloading and reloading it by name, how UndoM and Set1 save and restore host variables,
 * which command ClearUNDO sends for each UNDOCTL value, how Set1 prepares the PP-COM layer, and
 * that the library is attached only once. Every test starts after DwgkitTest's SetUp has cleared
 * the transcript and loaded Dwgkit.arx. Some tests depend on call order: Set1 restores values only
 * after UndoM has stored them, and each ClearUNDO case first resets the undo state with a script.
 */
#include "AcUiUtils.h"
#include "DwgkitFixture.h"
#include "ToOVCadVar.h"
#include "DwgkitApp.h"

using namespace AcUiUtils;

// The banner appears only when the Dwgkit command runs, so loading alone leaves the transcript
// empty, yet the variable block returned by GetOVCadVar already exists.
TEST_F(DwgkitTest, BannerCommandsAndTransparency) {
  EXPECT_EQ(out(), L"") << "loading prints nothing by itself";
  EXPECT_NE(GetOVCadVar(), nullptr);
  std::wstring t = script(L"Dwgkit ADSTest\n");
  EXPECT_TRUE(contains(t, L"\nDwgkit loaded."));
  EXPECT_TRUE(contains(t, L"\nADS=16"));
  // Both run inside another command's prompt.
  t = script(L"-LAYER 'Dwgkit\n\n");
  EXPECT_TRUE(contains(t, L"Dwgkit loaded."));
  // The 'Dwgkit call above runs inside -LAYER's prompt, and that needs the transparent flag; this
  // lookup checks that the command is registered in group OV with exactly that flag.
  const CadCommand* c = acedRegCmds()->lookupGlobalCmd(L"ADSTest");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->group, L"OV");
  EXPECT_EQ(c->flags, ACRX_CMD::kTRANSPARENT);
}

TEST_F(DwgkitTest, UnloadRemovesItsCommandsAndSnapshotKeepsVariables) {
  SetCADVar(L"CMDECHO", 1);
  UndoM();
  EXPECT_EQ(GetCADIntVar(L"CMDECHO"), 0);
  // The upper-case name still matches the module loaded as Dwgkit.arx, because names are compared
  // without regard to case.
  ASSERT_TRUE(UnloadModule(L"DWGKIT.ARX")) << "names compare without case";
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"Dwgkit"), nullptr);
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"ADSTest"), nullptr);
  EXPECT_EQ(GetOVCadVar(), nullptr);
  EXPECT_EQ(GetCADIntVar(L"CMDECHO"), 0) << "the snapshot is not put back at unload";
  // A second unload fails because the module is already gone.
  EXPECT_FALSE(UnloadModule(L"Dwgkit.arx"));
  // A fresh load is expected to return 2; the next call, which names the loaded module in
  // different case, is expected to return 1.
  EXPECT_EQ(LoadModule(L"Dwgkit.arx"), 2);
  EXPECT_EQ(LoadModule(L"dwgkit.ARX"), 1);
}

// UndoM stores the user's values and sets working ones: CMDECHO 0, ByLayer colour and linetype,
// zero thickness and one undo mark. Set1 puts the stored values back.
TEST_F(DwgkitTest, UndoMSetsWorkingValuesAndSet1PutsTheUserValuesBack) {
  resbuf color = {nullptr, RTSTR, {}};
  color.resval.rstring = const_cast<ACHAR*>(L"3");
  acedSetVar(L"CECOLOR", &color);
  SetCADVar(L"CMDECHO", 1);
  SetCADVar(L"THICKNESS", 2.5);
  UndoM();
  EXPECT_EQ(GetCADIntVar(L"CMDECHO"), 0);
  EXPECT_EQ(GetCADStrVar(L"CECOLOR"), CString(L"BYLAYER"));
  EXPECT_EQ(GetCADStrVar(L"CELTYPE"), CString(L"ByLayer"));
  EXPECT_EQ(GetCADDblVar(L"THICKNESS"), 0.0);
  EXPECT_EQ(GetCADIntVar(L"UNDOMARKS"), 1);
  // A second round before Set1 must not take the working values for the user's.
  UndoB();
  // If this second UndoM overwrote the stored values with the working ones, Set1 would restore
  // CMDECHO 0 and thickness 0 instead of 1 and 2.5.
  UndoM();
  Set1();
  EXPECT_EQ(GetCADStrVar(L"CECOLOR"), CString(L"3"));
  EXPECT_EQ(GetCADDblVar(L"THICKNESS"), 2.5);
  EXPECT_EQ(GetCADIntVar(L"CMDECHO"), 1);
  EXPECT_EQ(GetCADIntVar(L"BLIPMODE"), 1);
}

// Each case gives the UNDOCTL value ClearUNDO meets and the commands it must send in response:
// UNDO for 0 and 13, nothing for 1 and 5.
TEST_F(DwgkitTest, ClearUndoSendsTheCommandTheUndoStateAsks) {
  struct Case {
    const wchar_t* setup;  // brings UNDOCTL to the value
    int undoctl;
    std::vector<std::wstring> sent;
  } cases[] = {
      {L"", 1, {}},
      {L"UNDO C N\n", 0, {L"UNDO"}},
      {L"UNDO BE\nUNDO A ON\n", 13, {L"UNDO"}},
      {L"UNDO A ON\n", 5, {}},
  };
  for (const auto& c : cases) {
    script(L"UNDO C A\nUNDO A OFF\n");
    script(c.setup);
    // Confirms that the setup reached the intended state, so a failure below is ClearUNDO's and
    // not the script's.
    ASSERT_EQ(GetCADIntVar(L"UNDOCTL"), c.undoctl);
    CommandLog log;
    ClearUNDO();
    EXPECT_EQ(log.names, c.sent) << c.undoctl;
  }
  EXPECT_EQ(GetCADIntVar(L"UNDOCTL") & 8, 0) << "13: the open group was ended";
}

// Set1 creates PP-COM when it is missing and makes it current; in each case the layer is frozen
// and locked, or locked and turned off, while 0 is current, and Set1 must undo that.
TEST_F(DwgkitTest, Set1MakesPpComUsableAndCurrent) {
  Set0();
  Set1();
  resbuf* r = acdbTblSearch(L"LAYER", L"PP-COM", 0);
  ASSERT_NE(r, nullptr) << "created with LAYER M";
  acutRelRb(r);
  EXPECT_EQ(GetCADStrVar(L"CLAYER"), CString(L"PP-COM"));
  struct Case {
    const wchar_t* lock;
    int flagsAfter;
  } cases[] = {{L"LAYER S 0 F PP-COM LO PP-COM\n\n", 0}, {L"LAYER S 0 LO PP-COM OFF PP-COM\n\n", 0}};
  for (const auto& c : cases) {
    script(c.lock);
    Set0();
    Set1();
    r = acdbTblSearch(L"LAYER", L"PP-COM", 0);
    // In the tblsearch list the third node holds the layer flags, where 0 means neither frozen nor
    // locked, and the fourth holds the colour, which is positive only while the layer is on.
    EXPECT_EQ(r->rbnext->rbnext->resval.rint, c.flagsAfter);
    EXPECT_GT(r->rbnext->rbnext->rbnext->resval.rint, 0) << "on again";
    acutRelRb(r);
    EXPECT_EQ(GetCADStrVar(L"CLAYER"), CString(L"PP-COM"));
  }
}

// Looking up the library's own address gives its module handle, which must equal the handle stored
// in DwgkitDLL and in the app instance.
TEST_F(DwgkitTest, AttachingTheLibraryInitialisesItOnceAsAnExtensionModule) {
  HMODULE library = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&DwgkitEntryPoint));
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(cadInitAcUiDLLCount(), 1) << "the host's user-interface classes are set up once per process";
  EXPECT_TRUE(DwgkitDLL.bInitialized);
  EXPECT_EQ(DwgkitDLL.hModule, library);
  EXPECT_EQ(CDwgkitApp::Instance().m_hdllInstance, static_cast<void*>(library));
  // Loading and unloading the application module over the library does not attach it again.
  ASSERT_TRUE(acrxDynamicLinker->unloadModule(L"Dwgkit.arx"));
  ASSERT_TRUE(acrxLoadModule(L"Dwgkit.arx", false));
  EXPECT_EQ(cadInitAcUiDLLCount(), 1);
}
