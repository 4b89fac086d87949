/*
 * Carries out the WBLOCK, INSERT and PURGE commands on the working database, asking for everything
 * through the command line. Each command returns RTNORM, RTCAN when an answer is cancelled, RTNONE
 * when the first answer is empty, or RTERROR. The three ask helpers repeat their prompt after bad
 * input until they get a value or a cancel. File names go through a UTF-8 path to test for an
 * extension and to take the title, and blocks are looked up by name in the block table.
 */
#include "commands/CadBlockFileCommands.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "cad/AcDbEntities.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadCommandLine.h"
#include "cad/CadInputValue.h"
#include "cad/CadSelection.h"
#include "cad/AcDbStub.h"
#include <win/CodePage.h>

namespace {
AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

// The wide name is converted to UTF-8 first, so the extension and stem tests below work on that
// form.
std::filesystem::path pathOf(const std::wstring& file) { return std::filesystem::path(CodePage::ToUtf8(file)); }

// A drawing file named without an extension is a ".dwg".
std::wstring drawingFile(const std::wstring& name) { return pathOf(name).has_extension() ? name : name + L".dwg"; }

// The stem without folder or extension: "lib/bolt.dwg" gives "bolt".
std::wstring titleOf(const std::wstring& file) { return CodePage::FromUtf8(pathOf(file).stem().string()); }

// A slash, a backslash or any extension makes the text a file: "bolt" is a block name, while
// "bolt.dwg" and "lib/bolt" are files.
bool isFileName(const std::wstring& text) {
  return text.find_first_of(L"/\\") != std::wstring::npos || pathOf(text).has_extension();
}

// A null id when the block table cannot be opened or has no record of that name.
AcDbObjectId blockNamed(const std::wstring& name) {
  AcDbObjectId id;
  AcDbBlockTablePointer t(db(), AcDb::kForRead);
  if (t.openStatus() == Acad::eOk) t->getAt(name.c_str(), id);
  return id;
}
}  // namespace

// The default applies only to an empty text answer. Typed text is parsed relative to the command
// line's last point, and a point with a non-finite coordinate is refused like one that cannot be
// parsed. An accepted point becomes the new last point.
int CadBlockFileCommands::askPoint(const std::wstring& prompt, AcGePoint3d& p, const AcGePoint3d* dflt) {
  while (true) {
    CadAnswer a = m_commandLine.prompt(prompt);
    if (a.cancelled()) return RTCAN;
    if (dflt && a.kind == CadAnswer::Text && a.text.empty()) {
      p = *dflt;
      return RTNORM;
    }
    // The comma expression stores the picked point in p and then yields true.
    bool ok = a.kind == CadAnswer::Point
                  ? (p = AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]), true)
                  : a.kind == CadAnswer::Text && CadInputValue::parsePoint(a.text, m_commandLine.lastPoint(), p);
    if (ok && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
      m_commandLine.setLastPoint(p);
      return RTNORM;
    }
    m_commandLine.printError(L"点无效。\n");
  }
}

int CadBlockFileCommands::askNumber(const std::wstring& prompt, double& value, double dflt) {
  while (true) {
    CadAnswer a = m_commandLine.prompt(prompt);
    if (a.cancelled()) return RTCAN;
    if (a.kind == CadAnswer::Text && a.text.empty()) {
      value = dflt;
      return RTNORM;
    }
    // A number is read from either a typed or a picked answer by answerNumber; anything else
    // prints the error and asks again.
    if (CadInputValue::answerNumber(a, value)) return RTNORM;
    m_commandLine.printError(L"需要数值。\n");
  }
}

int CadBlockFileCommands::askYesNo(const std::wstring& prompt, bool dflt, bool& yes) {
  while (true) {
    CadAnswer a = m_commandLine.prompt(prompt);
    if (a.cancelled()) return RTCAN;
    std::wstring kw;
    if (a.kind == CadAnswer::Text && a.text.empty()) {
      yes = dflt;
      return RTNORM;
    }
    // kw receives the full keyword, so any abbreviation that cadMatchKeyword accepts for Yes gives
    // true.
    if (a.kind == CadAnswer::Text && cadMatchKeyword(a.text, L"Yes No", kw)) {
      yes = kw == L"Yes";
      return RTNORM;
    }
    m_commandLine.printError(L"无效选项关键字。\n");
  }
}

// The file name; the question whether to replace it only when it is there; the block ("" for
// objects to select, "=" for the block of the file's name, "*" for the whole drawing); for
// objects, the base point and the selection.
int CadBlockFileCommands::wblock() {
  if (!db()) return RTERROR;
  CadAnswer a = m_commandLine.prompt(L"输入文件名: ", false);
  if (a.cancelled()) return RTCAN;
  if (a.text.empty()) return RTNONE;
  std::wstring file = drawingFile(a.text);
  std::error_code ec;
  // The error_code overload is used, so a path that cannot be checked counts as absent instead of
  // throwing.
  if (std::filesystem::exists(pathOf(file), ec)) {
    bool replace = false;
    int r = askYesNo(L"\"" + file + L"\" 已存在。是否替换? [是(Y)/否(N)] <否>: ", false, replace);
    if (r != RTNORM) return r;
    if (!replace) {
      m_commandLine.print(L"未写入图形。\n");
      return RTNORM;
    }
  }
  CadAnswer b = m_commandLine.prompt(L"输入现有块名或 [块=输出文件(=)/整个图形(*)] <定义新图形>: ", false);
  if (b.cancelled()) return RTCAN;
  AcDbDatabase* written = nullptr;
  Acad::ErrorStatus es;
  // An empty answer and "*" both write an object list. The base starts as INSBASE, but for a
  // selection it is asked with the origin as default, so INSBASE stays only for "*".
  if (b.text.empty() || b.text == L"*") {
    std::vector<AcDbObjectId> ids;
    AcGePoint3d base = db()->headerPoint(L"INSBASE");
    if (b.text.empty()) {
      AcGePoint3d origin;
      int r = askPoint(L"指定插入基点: ", base, &origin);
      if (r != RTNORM) return r;
      CadSelection::Options o;
      r = CadSelection::interactive(o, nullptr, ids);
      if (r != RTNORM) return r;
    } else {
      AcDbBlockTableRecordPointer ms(db()->modelSpaceId(), AcDb::kForRead);
      if (ms.openStatus() != Acad::eOk) return RTERROR;
      // Erased model-space entities are left out of the whole-drawing list.
      for (const auto& id : ms->entityIds())
        if (!id.isErased()) ids.push_back(id);
    }
    if (ids.empty()) {
      m_commandLine.printError(L"未选择对象。\n");
      return RTERROR;
    }
    AcDbObjectIdArray list;
    for (const auto& id : ids) list.append(id);
    es = db()->wblock(written, list, base);
  } else {
    // "=" takes the block named after the file's title: "lib/bolt.dwg" writes the block "bolt".
    std::wstring name = b.text == L"=" ? titleOf(file) : b.text;
    AcDbObjectId block = blockNamed(name);
    if (block.isNull()) {
      m_commandLine.printError(L"块 \"" + name + L"\" 不存在。\n");
      return RTERROR;
    }
    es = db()->wblock(written, block);
  }
  if (es != Acad::eOk) {
    m_commandLine.printError(L"无法写出块: " + std::wstring(acadErrorStatusText(es)) + L"\n");
    return RTERROR;
  }
  // From here the written database is owned, and it is deleted on return whether or not the save
  // works.
  std::unique_ptr<AcDbDatabase> out(written);
  if (out->saveAs(file.c_str()) != Acad::eOk) {
    m_commandLine.printError(out->lastError() + L"\n");
    return RTERROR;
  }
  return RTNORM;
}

// A block of the drawing, or a drawing file (a path, or a name with an extension) whose title
// names the block; a block of that name the drawing has already is used as it is. Then the
// insertion point, the scales and the rotation; the attributes take their default values.
int CadBlockFileCommands::insert() {
  if (!db()) return RTERROR;
  CadAnswer a = m_commandLine.prompt(L"输入块名或文件名: ", false);
  if (a.cancelled()) return RTCAN;
  if (a.text.empty()) return RTNONE;
  std::wstring name = a.text;
  // A name that looks like a file skips the block lookup. A block name the drawing lacks falls
  // through to the file branch: "bolt" becomes "bolt.dwg" with the block name "bolt".
  AcDbObjectId block = isFileName(name) ? AcDbObjectId() : blockNamed(name);
  if (block.isNull()) {
    std::wstring file = drawingFile(name);
    name = titleOf(file);
    // A drawing that already has a block with the file's title uses that block, and the file is
    // not read.
    block = blockNamed(name);
    if (block.isNull()) {
      AcDbDatabase source(false, true);
      if (source.readDwgFile(file.c_str(), 0x40) != Acad::eOk) {
        m_commandLine.printError(L"无法读取图形 \"" + file + L"\": " + source.lastError() + L"\n");
        return RTERROR;
      }
      // The source database is local and is destroyed when this branch ends, after insert has been
      // called on it.
      Acad::ErrorStatus es = db()->insert(block, name.c_str(), &source);
      if (es != Acad::eOk) {
        m_commandLine.printError(L"无法插入图形 \"" + file + L"\": " + acadErrorStatusText(es) + L"\n");
        return RTERROR;
      }
    }
  }
  AcGePoint3d at;
  double sx = 1, sy = 1, angle = 0;
  int r = askPoint(L"指定插入点: ", at, nullptr);
  if (r == RTNORM) r = askNumber(L"输入 X 比例因子 <1>: ", sx, 1);
  // The Y default is the X answer, so an empty answer keeps the scale uniform.
  if (r == RTNORM) r = askNumber(L"输入 Y 比例因子 <使用 X 比例因子>: ", sy, sx);
  if (r == RTNORM) r = askNumber(L"指定旋转角度 <0>: ", angle, 0);
  // The first answer that is not RTNORM skips the remaining prompts and is returned.
  if (r != RTNORM) return r;
  // Only a zero scale is refused; negative scales are accepted.
  if (sx == 0 || sy == 0) {
    m_commandLine.printError(L"比例因子不能为零。\n");
    return RTERROR;
  }
  auto* ref = new AcDbBlockReference(at, block);
  ref->setScaleFactors(AcGeVector3d(sx, sy, 1));
  // Degrees become radians: 90 gives π/2.
  ref->setRotation(angle * M_PI / 180);
  AcDbBlockTableRecordPointer space(db()->currentSpaceId(), AcDb::kForWrite);
  AcDbObjectId id;
  Acad::ErrorStatus es = space.openStatus();
  // The reference is deleted here only when the space cannot be opened or the append fails.
  if (es != Acad::eOk || (es = space->appendAcDbEntity(id, ref)) != Acad::eOk) {
    delete ref;
    m_commandLine.printAddRefused(es);
    return RTERROR;
  }
  // Each attribute definition that is not constant gives the reference an attribute.
  AcGeMatrix3d toWorld = ref->blockTransform();
  // The definition is read through its stub without being opened.
  AcDbBlockTableRecord* def = AcDbBlockTableRecord::cast(block.stub()->object);
  for (const auto& eid : def->entityIds()) {
    auto* ad = eid.isErased() ? nullptr : AcDbAttributeDefinition::cast(eid.stub()->object);
    if (!ad || ad->isConstant()) continue;
    auto* att = new AcDbAttribute();
    att->setAttributeFromBlock(ad, toWorld);
    // An attribute that cannot be appended is deleted, and the others are still added.
    if (ref->appendAttribute(att) == Acad::eOk)
      att->close();
    else
      delete att;
  }
  // The reference is closed only after all its attributes have been appended.
  ref->close();
  return RTNORM;
}

// The kind of definitions, a name pattern, whether to ask for each. Definitions that became
// unused when others went (a block used only inside a purged one) go in the same run.
int CadBlockFileCommands::purge() {
  if (!db()) return RTERROR;
  std::wstring kind;
  while (true) {
    CadAnswer a = m_commandLine.prompt(L"输入要清理的未使用对象类型 [块(B)/图层(LA)/线型(LT)/文字样式(ST)/全部(A)]: ");
    if (a.cancelled()) return RTCAN;
    // kind receives the full keyword; "All" selects all four tables below.
    if (a.kind == CadAnswer::Text && cadMatchKeyword(a.text, L"Blocks LAyers LTypes STyles All", kind)) break;
    m_commandLine.printError(L"无效选项关键字。\n");
  }
  CadAnswer p = m_commandLine.prompt(L"输入要清理的名称 <*>: ", false);
  if (p.cancelled()) return RTCAN;
  // An empty answer means "*"; names are tested with acutWcMatch.
  std::wstring pattern = p.text.empty() ? L"*" : p.text;
  bool verify = false;
  int r = askYesNo(L"是否确认每个要清理的名称? [是(Y)/否(N)] <否>: ", false, verify);
  if (r != RTNORM) return r;
  std::vector<AcDbObjectId> tables;
  if (kind == L"Blocks" || kind == L"All") tables.push_back(db()->blockTableId());
  if (kind == L"LAyers" || kind == L"All") tables.push_back(db()->layerTableId());
  if (kind == L"LTypes" || kind == L"All") tables.push_back(db()->linetypeTableId());
  if (kind == L"STyles" || kind == L"All") tables.push_back(db()->textStyleTableId());
  int purged = 0;
  std::vector<AcDbObjectId> declined;
  // Each pass gathers the matching records not yet declined and lets db()->purge narrow them. The
  // loop ends on the first pass that leaves no candidates.
  while (true) {
    AcDbObjectIdArray candidates;
    for (const auto& t : tables) {
      auto* table = AcDbSymbolTable::cast(t.stub()->object);
      for (const auto& id : table->recordIds()) {
        if (!id.isValid() || id.isErased()) continue;
        auto* rec = AcDbSymbolTableRecord::cast(id.stub()->object);
        if (acutWcMatch(rec->name().c_str(), pattern.c_str()) != RTNORM) continue;
        // Declined ids are skipped so that a name refused by the user is not offered again on
        // later passes.
        if (std::find(declined.begin(), declined.end(), id) == declined.end()) candidates.append(id);
      }
    }
    db()->purge(candidates);
    if (candidates.isEmpty()) break;
    for (const auto& id : candidates) {
      std::wstring name = AcDbSymbolTableRecord::cast(id.stub()->object)->name();
      if (verify) {
        bool yes = false;
        r = askYesNo(L"清理 \"" + name + L"\"? [是(Y)/否(N)] <否>: ", false, yes);
        if (r != RTNORM) return r;
        if (!yes) {
          declined.push_back(id);
          continue;
        }
      }
      AcDbObjectPointer<AcDbObject> rec(id, AcDb::kForWrite);
      if (rec.openStatus() == Acad::eOk && rec->erase() == Acad::eOk) {
        m_commandLine.print(L"已清理 \"" + name + L"\"。\n");
        ++purged;
      } else {
        // A record that cannot be opened or erased is treated as declined; without this it would
        // return on every pass and the loop would never end.
        declined.push_back(id);
      }
    }
  }
  // The total covers every pass, so records freed by earlier erasures are counted too.
  m_commandLine.print(purged ? L"共清理 " + std::to_wstring(purged) + L" 项。\n" : L"没有未使用的对象可清理。\n");
  return RTNORM;
}
