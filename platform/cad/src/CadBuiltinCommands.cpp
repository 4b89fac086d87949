/*
 * Runs the host's built-in commands by name, each as a dialogue of prompts on the command line
 * against the working database. run maps a name or alias to one handler. Handlers return RTCAN as
 * soon as an answer is cancelled and mostly RTNORM when input simply ends. Table records are
 * opened through scoped pointers so each open is closed when its block ends. Layer edits go
 * through forLayers and makeLayer, new geometry goes through append, and UNDO drives the
 * database's undo log.
 */
#include "CadBuiltinCommands.h"

#include "cad/AcApDocManager.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/CadCommandLine.h"
#include "cad/CadHost.h"
#include "cad/CadSelection.h"
#include "cad/CadSelectionSets.h"
#include <win/String.h>

namespace {
// The working database is looked up on every call, so each command acts on whichever database is
// working at that moment.
AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

// Splits on commas and drops empty pieces, e.g. "A,,B," yields A and B; the loop stops at the
// first search that finds no comma.
std::vector<std::wstring> splitNames(const std::wstring& s) {
  std::vector<std::wstring> out;
  size_t p = 0;
  while (p <= s.size()) {
    size_t c = s.find(L',', p);
    std::wstring n = s.substr(p, c == std::wstring::npos ? std::wstring::npos : c - p);
    if (!n.empty()) out.push_back(n);
    if (c == std::wstring::npos) break;
    p = c + 1;
  }
  return out;
}
}  // namespace

// Names and aliases are compared exactly, so a lower-case name falls through to kUnknown.
int CadBuiltinCommands::run(const std::wstring& name) {
  if (name == L"LAYER" || name == L"LA") return layer();
  if (name == L"UNDO") return undo();
  if (name == L"U") return undoOne();
  if (name == L"SELECT") return select();
  if (name == L"ERASE" || name == L"E") return erase();
  if (name == L"LINE" || name == L"L") return line();
  if (name == L"CIRCLE" || name == L"C") return circle();
  if (name == L"ARX") return arx();
  if (name == L"QSAVE" || name == L"SAVE") return save(false);
  if (name == L"SAVEAS") return save(true);
  if (name == L"RECOVER") return recover();
  // These names are accepted and report success without doing anything.
  if (name == L"REDRAW" || name == L"REGEN" || name == L"COMMANDLINE") return RTNORM;
  return kUnknown;
}

// Each layer whose name matches one of the patterns; the change runs with the record open for write.
int CadBuiltinCommands::forLayers(const std::wstring& patterns, const std::function<void(AcDbLayerTableRecord*)>& f) {
  std::vector<AcDbObjectId> ids;
  {
    // Ids are copied while the table is open for read, and the table closes at the end of this
    // block, before any record is opened for write.
    AcDbLayerTablePointer t(db(), AcDb::kForRead);
    if (t.openStatus() != Acad::eOk) return 0;
    ids = t->recordIds();
  }
  int n = 0;
  for (const auto& id : ids) {
    // Erased and invalid ids are skipped before stub() is used.
    if (!id.isValid() || id.isErased()) continue;
    auto* rec = AcDbLayerTableRecord::cast(id.stub()->object);
    // acutWcMatch applies wildcard patterns, and a comma-separated pattern list matches any of its
    // parts, e.g. "0,WALL*".
    if (acutWcMatch(rec->name().c_str(), patterns.c_str()) != RTNORM) continue;
    // A record that cannot be opened for write is skipped and not counted.
    AcDbLayerTableRecordPointer w(id, AcDb::kForWrite);
    if (w.openStatus() != Acad::eOk) continue;
    f(w);
    ++n;
  }
  // The count returned is the number of layers the change ran on; zero also prints a not-found
  // message naming the patterns.
  if (n == 0) m_commandLine.print(L"未找到匹配的图层: " + patterns + L"\n");
  return n;
}

AcDbObjectId CadBuiltinCommands::makeLayer(const std::wstring& name) {
  AcDbObjectId id;
  AcDbLayerTablePointer t(db(), AcDb::kForWrite);
  if (t.openStatus() != Acad::eOk) return id;
  // An existing layer of that name, in any letter case, is returned as it is; otherwise a new one
  // is made with the Continuous linetype.
  if (t->getAt(name.c_str(), id) != Acad::eOk) {
    auto* r = new AcDbLayerTableRecord();
    r->setLinetypeObjectId(db()->continuousLinetype());
    // If either step fails, the record was never added to the database, so it is deleted here
    // instead of closed.
    if (r->setName(name.c_str()) == Acad::eOk && t->add(id, r) == Acad::eOk) {
      // After a successful add the database holds the record, so it is closed, not deleted.
      r->close();
    } else {
      delete r;
      m_commandLine.print(L"无效的图层名: " + name + L"\n");
    }
  }
  return id;
}

int CadBuiltinCommands::layer() {
  while (true) {
    // The current layer name is reread each round, so a change made by Make or Set shows in the
    // next prompt; without a database it falls back to "0".
    std::wstring current = db() ? db()->headerText(L"CLAYER", L"0") : L"0";
    CadAnswer a = m_commandLine.prompt(
        L"当前图层: \"" + current +
        L"\"\n输入选项 [?/生成(M)/设置(S)/新建(N)/开(ON)/关(OFF)/颜色(C)/线型(L)/冻结(F)/解冻(T)/锁定(LO)/解锁(U)]: ");
    if (a.cancelled()) return RTCAN;
    // An empty reply, or any non-text answer such as a point, ends the command normally.
    if (a.kind != CadAnswer::Text || a.text.empty()) return RTNORM;
    std::wstring kw;
    if (!cadMatchKeyword(a.text, L"? Make Set New ON OFF Color Ltype Freeze Thaw LOck Unlock", kw)) {
      m_commandLine.print(L"无效选项关键字。\n");
      continue;
    }
    // ? is accepted but only asks the main prompt again.
    if (kw == L"?") continue;
    if (kw == L"Color") {
      CadAnswer c = m_commandLine.prompt(L"输入颜色名或编号 (1 - 255): ");
      if (c.cancelled()) return RTCAN;
      // Only a number is parsed; a colour name or other text gives 0 and is then refused by the
      // range check.
      int color = (int)std::wcstol(c.text.c_str(), nullptr, 10);
      if (color < 1 || color > 255) {
        m_commandLine.print(L"需要 1 到 255 之间的整数。\n");
        continue;
      }
      CadAnswer n =
          m_commandLine.prompt(L"输入图层名列表以使用颜色 " + std::to_wstring(color) + L" <" + current + L">: ");
      if (n.cancelled()) return RTCAN;
      // An empty layer list applies the colour to the current layer.
      forLayers(n.text.empty() ? current : n.text, [&](AcDbLayerTableRecord* r) { r->setColorIndex((short)color); });
      continue;
    }
    if (kw == L"Ltype") {
      CadAnswer lt = m_commandLine.prompt(L"输入已加载的线型名或 [?] <Continuous>: ");
      if (lt.cancelled()) return RTCAN;
      AcDbObjectId ltId;
      {
        AcDbLinetypeTablePointer t(db(), AcDb::kForRead);
        // An empty reply looks up Continuous; the lookup ignores ASCII case.
        if (t.openStatus() == Acad::eOk) t->getAt(lt.text.empty() ? L"Continuous" : lt.text.c_str(), ltId);
      }
      // ltId stays null when the table could not be opened or the name is absent.
      if (ltId.isNull()) {
        m_commandLine.print(L"未找到线型 \"" + lt.text + L"\"。\n");
        continue;
      }
      CadAnswer n = m_commandLine.prompt(L"输入使用该线型的图层名列表 <" + current + L">: ");
      if (n.cancelled()) return RTCAN;
      forLayers(n.text.empty() ? current : n.text, [&](AcDbLayerTableRecord* r) { r->setLinetypeObjectId(ltId); });
      continue;
    }
    // Make's prompt is finished below with the current name as its default; Set, New and the
    // remaining options each use one fixed text.
    const wchar_t* ask = kw == L"Make"  ? L"输入要置为当前的新图层名 <"
                         : kw == L"Set" ? L"输入要置为当前的图层名或 <选择对象>: "
                         : kw == L"New" ? L"输入新图层的名称列表: "
                                        : L"输入图层名列表: ";
    std::wstring promptText = ask;
    if (kw == L"Make") promptText += current + L">: ";
    CadAnswer n = m_commandLine.prompt(promptText);
    if (n.cancelled()) return RTCAN;
    std::wstring names = n.text;
    if (kw == L"Make") {
      // With an empty reply, Make reuses the current name, and makeLayer returns the existing
      // layer rather than creating one.
      if (names.empty()) names = current;
      AcDbObjectId id = makeLayer(names);
      // A null id from makeLayer skips setClayer; a failure of setClayer is reported as a frozen
      // layer.
      if (!id.isNull() && db()->setClayer(id) != Acad::eOk) m_commandLine.print(L"无法将冻结图层设置为当前图层。\n");
    } else if (kw == L"Set") {
      // An empty reply to Set goes back to the main prompt.
      if (names.empty()) continue;
      AcDbObjectId id;
      {
        AcDbLayerTablePointer t(db(), AcDb::kForRead);
        if (t.openStatus() == Acad::eOk) t->getAt(names.c_str(), id);
      }
      if (id.isNull())
        m_commandLine.print(L"找不到图层 \"" + names + L"\"。\n");
      else if (db()->setClayer(id) != Acad::eOk)
        m_commandLine.print(L"无法将冻结图层设置为当前图层。\n");
    } else if (kw == L"New") {
      // New takes a comma-separated list; each name is created, or left alone if it exists, and
      // the current layer does not change.
      for (const auto& one : splitNames(names)) makeLayer(one);
    } else if (kw == L"ON" || kw == L"OFF") {
      bool off = kw == L"OFF";
      forLayers(names, [&](AcDbLayerTableRecord* r) { r->setIsOff(off); });
    } else if (kw == L"Freeze") {
      forLayers(names, [&](AcDbLayerTableRecord* r) {
        // The comparison with the current layer ignores case, so a pattern that also matches the
        // current layer still freezes the other layers but prints a message for that one.
        if (cadNameEqual(r->name(), current))
          m_commandLine.print(L"无法冻结当前图层。\n");
        else
          r->setIsFrozen(true);
      });
    } else if (kw == L"Thaw") {
      forLayers(names, [&](AcDbLayerTableRecord* r) { r->setIsFrozen(false); });
    } else if (kw == L"LOck") {
      forLayers(names, [&](AcDbLayerTableRecord* r) { r->setIsLocked(true); });
    } else if (kw == L"Unlock") {
      forLayers(names, [&](AcDbLayerTableRecord* r) { r->setIsLocked(false); });
    }
  }
}

int CadBuiltinCommands::undoControl(CadUndoLog& log) {
  while (true) {
    CadAnswer a = m_commandLine.prompt(L"输入 UNDO 控制选项 [全部(A)/无(N)/一个(O)] <全部>: ");
    if (a.cancelled()) return RTCAN;
    // An empty reply keeps this default; None turns logging off, and any other option turns it on,
    // setting the one-step limit only for One.
    std::wstring kw = L"ALL";
    if (!a.text.empty() && !cadMatchKeyword(a.text, L"All None One Control", kw)) {
      m_commandLine.print(L"无效选项关键字。\n");
      continue;
    }
    // Control only asks the question again.
    if (kw == L"Control") continue;
    if (kw == L"None") {
      log.setEnabled(false);
    } else {
      log.setEnabled(true);
      log.setOneOnly(kw == L"One");
    }
    return RTNORM;
  }
}

int CadBuiltinCommands::undo() {
  if (!db()) return RTERROR;
  CadUndoLog& log = db()->undoLog();
  // With logging off, UNDO offers only the control options.
  if (!log.enabled()) return undoControl(log);
  while (true) {
    CadAnswer a =
        m_commandLine.prompt(L"输入要放弃的操作数目或 [自动(A)/控制(C)/开始(BE)/结束(E)/标记(M)/后退(B)] <1>: ");
    if (a.cancelled()) return RTCAN;
    std::wstring t = a.kind == CadAnswer::Int ? a.text : a.text;
    // An empty reply means 1, and the reply counts as a number only when wcstol consumes all of
    // it, so "3" undoes three steps while "3x" goes on to keyword matching.
    if (t.empty()) t = L"1";
    wchar_t* end = nullptr;
    long n = std::wcstol(t.c_str(), &end, 10);
    if (end && !*end) {
      std::wstring names;
      // Counts below 1, such as 0 or -2, are raised to 1; the log fills names with what it undid.
      log.undo(std::max(1L, n), &names);
      m_commandLine.print(names.empty() ? L"没有可放弃的操作\n" : names + L"\n");
      return RTNORM;
    }
    std::wstring kw;
    if (!cadMatchKeyword(t, L"Auto Control BEgin Group End Mark Back ALL", kw)) {
      m_commandLine.print(L"无效选项关键字。\n");
      continue;
    }
    if (kw == L"ALL") {
      // Undo answering the control prompt (scripts that do not know the state).
      log.setEnabled(true);
      log.setOneOnly(false);
      return RTNORM;
    }
    if (kw == L"Auto") {
      CadAnswer o = m_commandLine.prompt(L"输入 UNDO 自动模式 [开(ON)/关(OFF)] <开>: ");
      if (o.cancelled()) return RTCAN;
      // Any reply other than OFF in some letter case, including an empty one, turns auto mode on.
      log.setAutoMode(!cadNameEqual(o.text, L"OFF"));
    } else if (kw == L"Control") {
      return undoControl(log);
    } else if (kw == L"BEgin" || kw == L"Group") {
      log.beginUserGroup();
    } else if (kw == L"End") {
      log.endUserGroup();
    } else if (kw == L"Mark") {
      log.setMark();
    } else if (kw == L"Back") {
      std::wstring names;
      bool any = log.backToMark(&names);
      // When something was undone, the undone names (if any) are printed before the mark message;
      // otherwise only the no-operation message is printed.
      m_commandLine.print(!any ? L"没有可放弃的操作\n" : (names.empty() ? L"" : names + L"\n") + L"标记已放弃\n");
    }
    return RTNORM;
  }
}

int CadBuiltinCommands::undoOne() {
  if (!db()) return RTERROR;
  std::wstring names;
  // U always undoes exactly one step and does not check whether logging is enabled.
  db()->undoLog().undo(1, &names);
  m_commandLine.print(names.empty() ? L"没有可放弃的操作\n" : names + L"\n");
  return RTNORM;
}

int CadBuiltinCommands::select() {
  std::vector<AcDbObjectId> ids;
  CadSelection::Options o;
  int r = CadSelection::interactive(o, nullptr, ids);
  if (r != RTNORM) return r;
  // An empty pick leaves the stored previous selection in place.
  if (!ids.empty()) m_selection.setPreviousSelection(ids);
  return RTNORM;
}

int CadBuiltinCommands::erase() {
  std::vector<AcDbObjectId> ids;
  CadSelection::Options o;
  int r = CadSelection::interactive(o, nullptr, ids);
  if (r != RTNORM) return r;
  for (const auto& id : ids) {
    AcDbObjectPointer<AcDbObject> obj(id, AcDb::kForWrite);
    // Objects that cannot be opened for write are left unerased without a message.
    if (obj.openStatus() == Acad::eOk) obj->erase();
  }
  return RTNORM;
}

// Appends an entity to the current space; false when the space cannot be opened.
bool CadBuiltinCommands::append(AcDbEntity* e) {
  AcDbBlockTableRecordPointer space(db()->currentSpaceId(), AcDb::kForWrite);
  if (space.openStatus() != Acad::eOk) {
    // e is deleted on this failure path as on the others, so the caller hands over the entity in
    // every case.
    delete e;
    return false;
  }
  // A rejected entity is deleted, yet the method still returns true; only a space that cannot be
  // opened counts as failure.
  if (space->appendAcDbEntity(e) == Acad::eOk)
    e->close();
  else
    delete e;
  return true;
}

int CadBuiltinCommands::line() {
  CadAnswer a = m_commandLine.prompt(L"指定第一个点: ");
  if (a.cancelled()) return RTCAN;
  AcGePoint3d from;
  // A picked point is used as it is; typed text must parse as a point, otherwise the command ends
  // quietly.
  if (a.kind == CadAnswer::Point)
    from = AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]);
  else if (!CadSelection::parsePoint(a.text, from))
    return RTNORM;
  // The first point is kept for Close, which is offered only once two segments exist, so a closed
  // figure has at least three sides.
  const AcGePoint3d first = from;
  int segments = 0;
  while (true) {
    CadAnswer b =
        m_commandLine.prompt(segments >= 2 ? L"指定下一点或 [闭合(C)/放弃(U)]: " : L"指定下一点或 [放弃(U)]: ");
    if (b.cancelled()) return RTCAN;
    AcGePoint3d to;
    std::wstring kw;
    bool close = false;
    // A point continues the chain, and Close after two segments returns to the first point. An
    // empty reply or unparsable text ends the command, and the segments already drawn are kept.
    if (b.kind == CadAnswer::Point)
      to = AcGePoint3d(b.pt[0], b.pt[1], b.pt[2]);
    else if (segments >= 2 && cadMatchKeyword(b.text, L"Close", kw))
      to = first, close = true;
    else if (b.text.empty() || !CadSelection::parsePoint(b.text, to))
      return RTNORM;
    // Each segment is added at once as its own line entity; RTERROR when the current space cannot
    // be opened.
    if (!append(new AcDbLine(from, to))) return RTERROR;
    // Each segment's end is recorded as the last point before it becomes the next start.
    m_commandLine.setLastPoint(to);
    from = to;
    ++segments;
    if (close) return RTNORM;
  }
}

int CadBuiltinCommands::circle() {
  CadAnswer a = m_commandLine.prompt(L"指定圆的圆心: ");
  if (a.cancelled()) return RTCAN;
  AcGePoint3d center;
  if (a.kind == CadAnswer::Point)
    center = AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]);
  else if (!CadSelection::parsePoint(a.text, center))
    return RTNORM;
  CadAnswer b = m_commandLine.prompt(L"指定圆的半径: ");
  if (b.cancelled()) return RTCAN;
  // _wtof reads as much of a number as it can, so "2.5mm" gives 2.5 and non-numeric text gives 0.
  double radius = b.text.empty() ? 0.0 : _wtof(b.text.c_str());
  // Written as !(radius > 0) so that NaN is refused along with zero and negative values.
  if (!(radius > 0.0)) {
    m_commandLine.print(L"需要正数。\n");
    return RTNORM;
  }
  // The circle's normal is always the world Z axis.
  if (!append(new AcDbCircle(center, AcGeVector3d::kZAxis, radius))) return RTERROR;
  m_commandLine.setLastPoint(center);
  return RTNORM;
}

int CadBuiltinCommands::arx() {
  CadAnswer a = m_commandLine.prompt(L"输入选项 [?/加载(L)/卸载(U)]: ");
  if (a.cancelled()) return RTCAN;
  std::wstring kw;
  // Empty or unmatched input ends quietly with RTNORM.
  if (!cadMatchKeyword(a.text, L"? Load Unload", kw)) return RTNORM;
  if (kw == L"?") {
    // ? prints the name of each loaded module, one per line.
    for (auto* m : acrxDynamicLinker->modules()) m_commandLine.print(m->name + L"\n");
    return RTNORM;
  }
  CadAnswer n = m_commandLine.prompt(kw == L"Load" ? L"要加载的 ObjectARX 文件: " : L"要卸载的应用程序名: ");
  if (n.cancelled()) return RTCAN;
  // Only unloading prints a result; a failed load is reported only through RTERROR.
  bool ok = kw == L"Load" ? acrxLoadModule(n.text.c_str(), true) : acrxUnloadModule(n.text.c_str());
  if (kw == L"Unload") m_commandLine.print(ok ? n.text + L" 已卸载。\n" : n.text + L" 未能卸载。\n");
  return ok ? RTNORM : RTERROR;
}

int CadBuiltinCommands::save(bool as) {
  AcApDocument* doc = curDoc();
  if (!doc) return RTERROR;
  std::wstring file = doc->fileName();
  if (as) {
    // Passing false reads the whole reply as one token, so a file name may contain spaces.
    CadAnswer a = m_commandLine.prompt(L"输入文件名 <" + file + L">: ", false);
    if (a.cancelled()) return RTCAN;
    // An empty reply keeps the document's current file name; QSAVE and SAVE never ask.
    if (!a.text.empty()) file = a.text;
  }
  // On failure the database's last error text is printed and the document's name is not changed.
  Acad::ErrorStatus es = doc->database()->saveAs(file.c_str());
  if (es != Acad::eOk) {
    m_commandLine.print(doc->database()->lastError() + L"\n");
    return RTERROR;
  }
  // The document takes the new name only after the save succeeded.
  doc->setFileName(file);
  return RTNORM;
}

// Opens a damaged drawing as far as it can be read, as the current document; what was left
// out is listed.
int CadBuiltinCommands::recover() {
  CadAnswer a = m_commandLine.prompt(L"输入要修复的图形文件名: ", false);
  if (a.cancelled()) return RTCAN;
  // An empty name returns RTNONE rather than RTNORM.
  if (a.text.empty()) return RTNONE;
  return CadHost::instance().openDrawing(a.text, true) == Acad::eOk ? RTNORM : RTERROR;
}
