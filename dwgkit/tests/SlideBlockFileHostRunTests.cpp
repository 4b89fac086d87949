// Slides and block drawings written through the host's commands inside cadhost: the slide of a
// window, a gallery item (slide and exploded block drawing), block drawings with a base point, an
// empty window and a cancelled input; the files read back and the drawing left as it was.
#include <gtest/gtest.h>

#include "TestCommands.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <win/CodePage.h>

#include "CadHostRun.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadSlideFile.h"
#include "cad/AcDbStub.h"
#include "TestPaths.h"

namespace {
// The model-space entity kinds of a drawing file the host reads, and whether it has that block.
struct Drawing {
  std::multiset<std::string> kinds;
  bool hasBlock = false;
};

bool readDrawing(const cadtest::CadHostRun& host, const std::string& file, const wchar_t* block, Drawing& out) {
  auto saved = host.readDrawing(file);
  if (!saved) return false;
  AcDbDatabase& db = *saved;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  if (ms.openStatus() != Acad::eOk) return false;
  for (const auto& id : ms->entityIds())
    if (!id.isErased()) out.kinds.insert(CodePage::ToUtf8(id.stub()->object->isA()->name()));
  ms.close();
  AcDbBlockTablePointer bt(&db, AcDb::kForRead);
  out.hasBlock = bt->has(block);
  return true;
}
}  // namespace

TEST(SlideBlockFileHostRun, SlidesAndBlockDrawingsReadBackAndTheDrawingStaysAsItWas) {
  const cadtest::CadHostRun host("slide-block-files", "cad");
  const std::string d = host.dir();
  int status = 0;
  std::string out = ktntest::RunPython(
      "import ezdxf\n"
      "doc = ezdxf.new('R2000')\n"
      "col = doc.blocks.new('柱')\n"
      "col.add_line((0, 0), (5, 0))\n"
      "col.add_circle((0, 0), 2)\n"
      "msp = doc.modelspace()\n"
      "msp.add_line((0, 0), (100, 0), dxfattribs={'color': 1})\n"
      "msp.add_circle((50, 25), 10, dxfattribs={'color': 3})\n"
      "msp.add_blockref('柱', (20, 20))\n"
      "msp.add_text('图块', dxfattribs={'height': 5, 'insert': (10, 40)})\n"
      "doc.saveas('" +
          d + "/in.dxf')\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // A file of the name the plain block form writes is there already: it is replaced.
  host.write("blk1.dwg", "old");
  // Each file below the test's folder ("@").
  std::string script =
      "ARX L dwgkit.arx\nARX L DwgkitProbe.arx\n"
      "KTN_SLIDEWIN @/win -10,-10 110,60\n"
      "KTN_SLIDEBLOCK @/item 0,0 -10,-10 110,60\n"
      "KTN_SLIDEBLOCK @/empty 0,0 500,500 600,600\n"
      "KTN_SLIDEONLY @/only 0,0 -10,-10 110,60\n"
      "KTN_SLIDEWIN @/no/such/folder/win -10,-10 110,60\n"
      "KTN_BLOCKFILE @/blk 50,25\n"
      "KTN_BLOCKFILE1 @/blk1 0,0\n"
      // The input ends at the insertion point: cancelled.
      "KTN_SLIDEBLOCK @/cancel\n";
  for (size_t at; (at = script.find('@')) != std::string::npos;) script.replace(at, 1, d);
  auto r = host.runScript(script, "in.dxf", {"-p", cadtest::CadHostRun::bin() + "/dwgkittest"});
  out = r.transcript;
  // The slide that cannot be written is the one error the host reports (exit status 4).
  ASSERT_EQ(r.status, 4) << out;
  EXPECT_NE(out.find("无法写入幻灯片文件"), std::string::npos) << out;
  // The slide of the window, then the one that could not be written.
  size_t win = out.find("\n幻灯片 1");
  ASSERT_NE(win, std::string::npos) << out;
  EXPECT_NE(out.find("\n幻灯片 0", win), std::string::npos) << out;
  // Without the block flag: the slide alone, nothing read back.
  EXPECT_NE(out.find("仅幻灯片 1"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(d + "/only.sld"));
  EXPECT_FALSE(std::filesystem::exists(d + "/only.dwg"));
  // The item, then the empty window and the cancelled input.
  size_t item = out.find("图块幻灯片 1");
  ASSERT_NE(item, std::string::npos) << out;
  size_t empty = out.find("图块幻灯片 0", item);
  ASSERT_NE(empty, std::string::npos) << out;
  EXPECT_NE(out.find("图块幻灯片 0", empty + 1), std::string::npos) << out;
  size_t blk = out.find("图块文件 1");
  ASSERT_NE(blk, std::string::npos) << out;
  EXPECT_NE(out.find("图块文件 1", blk + 1), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(d + "/empty.sld"));
  EXPECT_FALSE(std::filesystem::exists(d + "/cancel.sld"));

  // The window's slide: the red line and the green circle among its colours, on the screen.
  for (const char* name : {"/win.sld", "/item.sld"}) {
    SCOPED_TRACE(name);
    CadSlideFile slide;
    ASSERT_TRUE(slide.read(CodePage::FromUtf8(d + name))) << CodePage::ToUtf8(slide.lastError());
    std::set<int> colors;
    for (const auto& v : slide.vectors()) {
      colors.insert(v.color);
      EXPECT_TRUE(v.x0 >= 0 && v.x0 <= slide.highX() && v.y0 >= 0 && v.y0 <= slide.highY());
    }
    EXPECT_TRUE(colors.count(1) && colors.count(3)) << colors.size();
    EXPECT_GT(slide.vectors().size(), 40u);
  }

  // The item's drawing: the reference exploded into its line and circle, its block purged.
  Drawing itemDwg;
  ASSERT_TRUE(readDrawing(host, "item.dwg", L"柱", itemDwg));
  EXPECT_EQ(itemDwg.kinds,
            (std::multiset<std::string>{"AcDbCircle", "AcDbCircle", "AcDbLine", "AcDbLine", "AcDbText"}));
  EXPECT_FALSE(itemDwg.hasBlock);
  // The block drawings not exploded keep the reference and its block.
  for (const char* name : {"/blk.dwg", "/blk1.dwg"}) {
    SCOPED_TRACE(name);
    Drawing blkDwg;
    ASSERT_TRUE(readDrawing(host, d + name, L"柱", blkDwg));
    EXPECT_EQ(blkDwg.kinds, (std::multiset<std::string>{"AcDbBlockReference", "AcDbCircle", "AcDbLine", "AcDbText"}));
    EXPECT_TRUE(blkDwg.hasBlock);
  }
  // The drawing itself is as it was.
  Drawing after;
  ASSERT_TRUE(readDrawing(host, "out.dxf", L"柱", after));
  EXPECT_EQ(after.kinds, (std::multiset<std::string>{"AcDbBlockReference", "AcDbCircle", "AcDbLine", "AcDbText"}));

  // ezdxf opens the gallery item's drawing: the exploded pieces, no block left.
  out = ktntest::RunPython(
      "import ezdxf, collections\n"
      "doc = ezdxf.readfile('" +
          d +
          "/item.dwg')\n"
          "print('MODEL', sorted(collections.Counter(e.dxftype() for e in doc.modelspace()).items()))\n"
          "print('BLOCK', '柱' in doc.blocks)\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("MODEL [('CIRCLE', 2), ('LINE', 2), ('TEXT', 1)]"), std::string::npos) << out;
  EXPECT_NE(out.find("BLOCK False"), std::string::npos) << out;
}
