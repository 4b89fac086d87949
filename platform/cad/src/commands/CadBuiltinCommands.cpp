/*
 * Runs the host's own commands by name: find scans one fixed table of names and aliases, and run
 * calls the member function of the entry it finds. Each command asks its questions through
 * m_commandLine and changes the working database returned by db(). LAYER, LINE and CIRCLE are
 * worked out here, with layer helpers that open the layer table for read, collect ids and then
 * open records one at a time for write. The remaining commands are handed to short-lived helper
 * objects built for that one call, and those objects share the same command line and selection
 * sets.
 */
#include "commands/CadBuiltinCommands.h"

#include <functional>
#include <optional>

#include "commands/CadBlockFileCommands.h"
#include "commands/CadBoundaryCommands.h"
#include "commands/CadEditCommands.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/CadCommandLine.h"
#include "cad/CadHost.h"
#include "cad/CadPathText.h"
#include "cad/CadRubberBand.h"
#include "cad/CadSavedView.h"
#include "commands/CadStyleCommands.h"
#include "commands/CadSetvarCommand.h"
#include "slides/CadSlideCommands.h"
#include "commands/CadSnapshotCommand.h"
#include "undo/CadUndoCommands.h"
#include "commands/CadViewCommands.h"
#include "cad/CadInputValue.h"
#include "cad/CadSelection.h"
#include "cad/CadSelectionSets.h"
#include "cad/CadShownSlide.h"
#include "cad/AcDbStub.h"
#include <win/String.h>

#include <cmath>

namespace {
AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

// A point answered: typed (relative and polar forms from the last point), or handed over.
bool answerPoint(const CadAnswer& a, const AcGePoint3d& last, AcGePoint3d& p) {
  if (a.kind == CadAnswer::Point) {
    p = AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]);
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  }
  return a.kind == CadAnswer::Text && CadInputValue::parsePoint(a.text, last, p);
}

// The text padded with blanks to a width in columns, a Chinese character taking two.
std::wstring padded(const std::wstring& text, size_t width) {
  size_t columns = 0;
  for (wchar_t c : text) columns += c >= 0x1100 ? 2 : 1;
  std::wstring out = text;
  if (columns < width) out.append(width - columns, L' ');
  return out + L" ";
}

// Splits a comma-separated list and drops empty pieces. "A,,B" gives {A, B}, "A," gives {A}, and
// an empty string gives an empty vector, so "New" with an empty answer creates no layer.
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

// A linear scan with an exact, case-sensitive comparison, so callers must pass upper-case names.
// The first entry that matches wins. Entries without a third value are not transparent.
const CadBuiltinCommands::Entry* CadBuiltinCommands::find(const std::wstring& name) {
  static const Entry kCommands[] = {
      {L"LAYER", &CadBuiltinCommands::layer, true},
      {L"LA", &CadBuiltinCommands::layer, true},
      {L"UNDO", &CadBuiltinCommands::undo},
      {L"U", &CadBuiltinCommands::undoOne},
      {L"REDO", &CadBuiltinCommands::redo},
      {L"SETVAR", &CadBuiltinCommands::setvar, true},
      {L"SELECT", &CadBuiltinCommands::select},
      {L"ERASE", &CadBuiltinCommands::erase},
      {L"E", &CadBuiltinCommands::erase},
      {L"MOVE", &CadBuiltinCommands::move},
      {L"M", &CadBuiltinCommands::move},
      {L"COPY", &CadBuiltinCommands::copy},
      {L"CO", &CadBuiltinCommands::copy},
      {L"LINE", &CadBuiltinCommands::line},
      {L"L", &CadBuiltinCommands::line},
      {L"CIRCLE", &CadBuiltinCommands::circle},
      {L"C", &CadBuiltinCommands::circle},
      {L"ARX", &CadBuiltinCommands::arx},
      {L"QSAVE", &CadBuiltinCommands::quickSave},
      {L"SAVE", &CadBuiltinCommands::quickSave},
      {L"SAVEAS", &CadBuiltinCommands::saveAs},
      {L"RECOVER", &CadBuiltinCommands::recover},
      {L"WBLOCK", &CadBuiltinCommands::wblock},
      {L"-WBLOCK", &CadBuiltinCommands::wblock},
      {L"W", &CadBuiltinCommands::wblock},
      {L"INSERT", &CadBuiltinCommands::insert},
      {L"-INSERT", &CadBuiltinCommands::insert},
      {L"PURGE", &CadBuiltinCommands::purge},
      {L"-PURGE", &CadBuiltinCommands::purge},
      {L"ZOOM", &CadBuiltinCommands::zoom, true},
      {L"Z", &CadBuiltinCommands::zoom, true},
      {L"PAN", &CadBuiltinCommands::pan, true},
      {L"-PAN", &CadBuiltinCommands::pan, true},
      {L"P", &CadBuiltinCommands::pan, true},
      {L"REDRAW", &CadBuiltinCommands::redraw, true},
      {L"REGEN", &CadBuiltinCommands::redraw},
      {L"MSLIDE", &CadBuiltinCommands::makeSlide},
      {L"VSLIDE", &CadBuiltinCommands::viewSlide},
      {L"COMMANDLINE", &CadBuiltinCommands::nothing},
      {L"STYLE", &CadBuiltinCommands::textStyle},
      {L"-STYLE", &CadBuiltinCommands::textStyle},
      {L"BOUNDARY", &CadBuiltinCommands::boundary},
      {L"-BOUNDARY", &CadBuiltinCommands::boundary},
      {L"BO", &CadBuiltinCommands::boundary},
      {L"REGION", &CadBuiltinCommands::region},
      {L"REG", &CadBuiltinCommands::region},
      {L"PNGOUT", &CadBuiltinCommands::pngOut},
  };
  for (const Entry& e : kCommands)
    if (name == e.name) return &e;
  return nullptr;
}

bool CadBuiltinCommands::knows(const std::wstring& name) { return find(name) != nullptr; }

bool CadBuiltinCommands::isTransparent(const std::wstring& name) {
  const Entry* e = find(name);
  return e && e->transparent;
}

// Calls the matched member through its pointer-to-member; a name not in the table gives kUnknown,
// which is kept apart from the ADS result codes.
int CadBuiltinCommands::run(const std::wstring& name) {
  const Entry* e = find(name);
  return e ? (this->*(e->run))() : kUnknown;
}

// Each layer whose name matches one of the patterns; the change runs with the record open for write.
int CadBuiltinCommands::forLayers(const std::wstring& patterns, const std::function<void(AcDbLayerTableRecord*)>& f) {
  // The ids are copied while the table is open for read, and the table is closed at the end of the
  // block before any record is opened for write.
  std::vector<AcDbObjectId> ids;
  {
    AcDbLayerTablePointer t(db(), AcDb::kForRead);
    if (t.openStatus() != Acad::eOk) return 0;
    ids = t->recordIds();
  }
  int n = 0;
  for (const auto& id : ids) {
    if (!id.isValid() || id.isErased()) continue;
    auto* rec = AcDbLayerTableRecord::cast(id.stub()->object);
    // Patterns go to acutWcMatch as given, so wildcards and comma-separated alternatives in one
    // answer match several layers.
    if (acutWcMatch(rec->name().c_str(), patterns.c_str()) != RTNORM) continue;
    AcDbLayerTableRecordPointer w(id, AcDb::kForWrite);
    if (w.openStatus() != Acad::eOk) continue;
    f(w);
    ++n;
  }
  // Returns how many layers were changed. Zero means no layer matched or none could be opened for
  // write, and the message is printed in both cases.
  if (n == 0) m_commandLine.printError(L"未找到匹配的图层: " + patterns + L"\n");
  return n;
}

// Returns the id of the layer with that name, creating it with the continuous linetype when it is
// missing. The table stays open for write until the function returns. A refused name deletes the
// new record, since the table never took ownership of it.
AcDbObjectId CadBuiltinCommands::makeLayer(const std::wstring& name) {
  AcDbObjectId id;
  AcDbLayerTablePointer t(db(), AcDb::kForWrite);
  if (t.openStatus() != Acad::eOk) return id;
  if (t->getAt(name.c_str(), id) != Acad::eOk) {
    auto* r = new AcDbLayerTableRecord();
    r->setLinetypeObjectId(db()->continuousLinetype());
    if (r->setName(name.c_str()) == Acad::eOk && t->add(id, r) == Acad::eOk) {
      r->close();
    } else {
      delete r;
      m_commandLine.printError(L"无效的图层名: " + name + L"\n");
    }
  }
  return id;
}

// Repeats the option prompt until it gets an empty answer (RTNORM) or a cancel (RTCAN); every
// sub-option that completes or fails goes back to it. The current layer name is read again on each
// pass, so a Make or Set takes effect in the next prompt and in the defaults.
int CadBuiltinCommands::layer() {
  while (true) {
    std::wstring current = db() ? db()->headerText(L"CLAYER", L"0") : L"0";
    CadAnswer a = m_commandLine.prompt(
        L"当前图层: \"" + current +
        L"\"\n输入选项 "
        L"[?/生成(M)/设置(S)/新建(N)/重命名(R)/开(ON)/关(OFF)/颜色(C)/线型(L)/冻结(F)/解冻(T)/锁定(LO)/解锁(U)]: ");
    if (a.cancelled()) return RTCAN;
    // A non-text answer ends the command just as an empty one does.
    if (a.kind != CadAnswer::Text || a.text.empty()) return RTNORM;
    std::wstring kw;
    if (!cadMatchKeyword(a.text, L"? Make Set New Rename ON OFF Color Ltype Freeze Thaw LOck Unlock", kw)) {
      m_commandLine.printError(L"无效选项关键字。\n");
      continue;
    }
    if (kw == L"?") {
      CadAnswer n = m_commandLine.prompt(L"输入要列出的图层名 <*>: ");
      if (n.cancelled()) return RTCAN;
      listLayers(n.text.empty() ? L"*" : n.text);
      continue;
    }
    if (kw == L"Rename") {
      if (renameLayer() == RTCAN) return RTCAN;
      continue;
    }
    if (kw == L"Color") {
      int color = 0;
      int r = layerColor(color);
      if (r == RTCAN) return RTCAN;
      if (r != RTNORM) continue;
      CadAnswer n =
          m_commandLine.prompt(L"输入图层名列表以使用颜色 " + std::to_wstring(color) + L" <" + current + L">: ");
      if (n.cancelled()) return RTCAN;
      // An empty list applies the colour to the current layer. The answer is a pattern list, so
      // "A*" recolours every layer whose name begins with A.
      forLayers(n.text.empty() ? current : n.text, [&](AcDbLayerTableRecord* r) { r->setColorIndex((short)color); });
      continue;
    }
    if (kw == L"Ltype") {
      AcDbObjectId ltId;
      // Asks until a linetype that is already loaded is found; an empty answer looks up
      // Continuous.
      while (ltId.isNull()) {
        CadAnswer lt = m_commandLine.prompt(L"输入已加载的线型名或 [?] <Continuous>: ");
        if (lt.cancelled()) return RTCAN;
        {
          AcDbLinetypeTablePointer t(db(), AcDb::kForRead);
          if (t.openStatus() == Acad::eOk) t->getAt(lt.text.empty() ? L"Continuous" : lt.text.c_str(), ltId);
        }
        if (ltId.isNull()) m_commandLine.printError(L"未找到线型 \"" + lt.text + L"\"。\n");
      }
      CadAnswer n = m_commandLine.prompt(L"输入使用该线型的图层名列表 <" + current + L">: ");
      if (n.cancelled()) return RTCAN;
      forLayers(n.text.empty() ? current : n.text, [&](AcDbLayerTableRecord* r) { r->setLinetypeObjectId(ltId); });
      continue;
    }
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
      if (names.empty()) names = current;
      // Make creates the layer when it is missing and then makes it current; an empty answer falls
      // back to the current layer name.
      AcDbObjectId id = makeLayer(names);
      if (!id.isNull() && db()->setClayer(id) != Acad::eOk)
        m_commandLine.printError(L"无法将冻结图层设置为当前图层。\n");
    } else if (kw == L"Set") {
      // Set with an empty answer goes back to the option prompt and changes nothing.
      if (names.empty()) continue;
      AcDbObjectId id;
      {
        AcDbLayerTablePointer t(db(), AcDb::kForRead);
        if (t.openStatus() == Acad::eOk) t->getAt(names.c_str(), id);
      }
      if (id.isNull())
        m_commandLine.printError(L"找不到图层 \"" + names + L"\"。\n");
      else if (db()->setClayer(id) != Acad::eOk)
        m_commandLine.printError(L"无法将冻结图层设置为当前图层。\n");
    } else if (kw == L"New") {
      for (const auto& one : splitNames(names)) makeLayer(one);
    } else if (kw == L"ON" || kw == L"OFF") {
      bool off = kw == L"OFF";
      forLayers(names, [&](AcDbLayerTableRecord* r) { r->setIsOff(off); });
    } else if (kw == L"Freeze") {
      forLayers(names, [&](AcDbLayerTableRecord* r) {
        // The current layer is refused inside the callback, so the other layers that match the
        // same patterns are still frozen.
        if (cadNameEqual(r->name(), current))
          m_commandLine.printError(L"无法冻结当前图层。\n");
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

// Renames one layer, saying why the host refuses: layer "0" keeps its name, a name in use or
// one with characters names may not hold is not taken.
int CadBuiltinCommands::renameLayer() {
  // Results: RTNONE when either answer is empty, RTERROR when the old name is missing or the
  // rename is refused, and RTCAN on cancel. The caller goes back to the option prompt on anything
  // except RTCAN.
  CadAnswer o = m_commandLine.prompt(L"输入要重命名的旧图层名: ");
  if (o.cancelled()) return RTCAN;
  if (o.text.empty()) return RTNONE;
  AcDbObjectId id;
  {
    AcDbLayerTablePointer t(db(), AcDb::kForRead);
    if (t.openStatus() == Acad::eOk) t->getAt(o.text.c_str(), id);
  }
  if (id.isNull()) {
    m_commandLine.printError(L"找不到图层 \"" + o.text + L"\"。\n");
    return RTERROR;
  }
  CadAnswer n = m_commandLine.prompt(L"输入新图层名: ");
  if (n.cancelled()) return RTCAN;
  if (n.text.empty()) return RTNONE;
  AcDbLayerTableRecordPointer layer(id, AcDb::kForWrite);
  Acad::ErrorStatus es = layer.openStatus();
  if (es == Acad::eOk) es = layer->setName(n.text.c_str());
  if (es == Acad::eOk) return RTNORM;
  // The error status returned by setName decides which message is printed; any status not handled
  // here is reported as an invalid name.
  if (es == Acad::eDuplicateRecordName)
    m_commandLine.printError(L"图层 \"" + n.text + L"\" 已存在。\n");
  else if (es == Acad::eIllegalReplacement)
    m_commandLine.printError(L"无法重命名图层 \"0\"。\n");
  else
    m_commandLine.printError(L"无效的图层名: " + n.text + L"\n");
  return RTERROR;
}

// Asks for a layer's colour until one is given: an index of 1 to 255 or a colour's name.
// RTNONE for an empty answer.
int CadBuiltinCommands::layerColor(int& color) {
  // Text goes to parseColor; any other answer must be a whole number from 0 to 256. For example, 7
  // gives RTNORM with color 7, 7.5 fails the floor test, and 300 fails the range test.
  while (true) {
    CadAnswer c = m_commandLine.prompt(L"输入颜色名或编号 (1 - 255): ");
    if (c.cancelled()) return RTCAN;
    if (c.kind == CadAnswer::Text && c.text.empty()) return RTNONE;
    double d = 0;
    bool ok = c.kind == CadAnswer::Text ? CadInputValue::parseColor(c.text, color)
                                        : CadInputValue::answerNumber(c, d) && d == std::floor(d) && d >= 0 && d <= 256;
    if (ok && c.kind != CadAnswer::Text) color = (int)d;
    // Both routes can produce 0 or 256 (a typed number, or a name parsed to those values), and
    // both are refused with the message for the two values a layer cannot have.
    if (ok && (color == 0 || color == 256)) {
      m_commandLine.printError(L"图层的颜色不能是 BYLAYER 或 BYBLOCK。\n");
      continue;
    }
    if (ok) return RTNORM;
    m_commandLine.printError(L"需要 1 到 255 之间的整数或颜色名。\n");
  }
}

// The layers whose names match the patterns, one line each: state, colour and linetype.
void CadBuiltinCommands::listLayers(const std::wstring& patterns) {
  std::vector<AcDbObjectId> ids;
  {
    AcDbLayerTablePointer t(db(), AcDb::kForRead);
    if (t.openStatus() != Acad::eOk) {
      m_commandLine.printError(L"无法读取图层表。\n");
      return;
    }
    ids = t->recordIds();
  }
  std::wstring out = padded(L"图层名", 24) + padded(L"开", 4) + padded(L"冻结", 4) + padded(L"锁定", 4) +
                     padded(L"颜色", 12) + L"线型\n";
  int n = 0;
  for (const auto& id : ids) {
    if (!id.isValid() || id.isErased()) continue;
    auto* rec = AcDbLayerTableRecord::cast(id.stub()->object);
    if (!rec || acutWcMatch(rec->name().c_str(), patterns.c_str()) != RTNORM) continue;
    // Shows Continuous when the linetype id is not valid or its object is not a symbol table
    // record.
    auto* lt = rec->linetypeObjectId().isValid() ? AcDbSymbolTableRecord::cast(rec->linetypeObjectId().stub()->object)
                                                 : nullptr;
    int color = rec->colorIndex();
    // A colour with a name gets it in parentheses after the index; otherwise only the number is
    // shown.
    std::wstring name = CadInputValue::colorName(color);
    out += padded(rec->name(), 24) + padded(rec->isOff() ? L"关" : L"开", 4) +
           padded(rec->isFrozen() ? L"是" : L"否", 4) + padded(rec->isLocked() ? L"是" : L"否", 4) +
           padded(std::to_wstring(color) + (name.empty() ? L"" : L" (" + name + L")"), 12) +
           (lt ? lt->name() : L"Continuous") + L"\n";
    ++n;
  }
  // When no layer matches, only the message is printed and the header is dropped.
  if (n == 0) {
    m_commandLine.print(L"未找到匹配的图层: " + patterns + L"\n");
    return;
  }
  m_commandLine.print(out + L"共 " + std::to_wstring(n) + L" 个图层。\n");
}

int CadBuiltinCommands::undo() { return CadUndoCommands(m_commandLine).undo(); }
int CadBuiltinCommands::undoOne() { return CadUndoCommands(m_commandLine).undoOne(); }
int CadBuiltinCommands::redo() { return CadUndoCommands(m_commandLine).redo(); }
// The setvar command works on the host's shared variables, so its changes outlive this call.
int CadBuiltinCommands::setvar() {
  return CadSetvarCommand(m_commandLine, CadHost::instance().variables()).run();
}

int CadBuiltinCommands::select() {
  std::vector<AcDbObjectId> ids;
  CadSelection::Options o;
  int r = CadSelection::interactive(o, nullptr, ids);
  if (r != RTNORM) return r;
  // An empty choice leaves the earlier previous selection as it was.
  if (!ids.empty()) m_selection.setPreviousSelection(ids);
  return RTNORM;
}

int CadBuiltinCommands::erase() {
  std::vector<AcDbObjectId> ids;
  CadSelection::Options o;
  int r = CadSelection::interactive(o, nullptr, ids);
  if (r != RTNORM) return r;
  for (const auto& id : ids) {
    // Objects that cannot be opened for write are skipped without a message, and the command still
    // returns RTNORM.
    AcDbObjectPointer<AcDbObject> obj(id, AcDb::kForWrite);
    if (obj.openStatus() == Acad::eOk) obj->erase();
  }
  return RTNORM;
}

// Appends an entity to the current space; its id, or a null id (with a message) when it could
// not be added.
AcDbObjectId CadBuiltinCommands::append(AcDbEntity* e) {
  // Ownership of e passes here. On success it is closed after appending, and the database holds
  // it. On failure it is deleted, so the caller must not touch e after this call.
  AcDbObjectId id;
  AcDbBlockTableRecordPointer space(db()->currentSpaceId(), AcDb::kForWrite);
  Acad::ErrorStatus es = space.openStatus();
  if (es == Acad::eOk && (es = space->appendAcDbEntity(id, e)) == Acad::eOk) {
    e->close();
    return id;
  }
  delete e;
  m_commandLine.printAddRefused(es);
  return AcDbObjectId();
}

int CadBuiltinCommands::getPoint(const std::wstring& prompt, const std::wstring& keywords, AcGePoint3d& p,
                                 std::wstring& keyword, const AcGePoint3d* base) {
  // The mouse's moves reach the cursor (and the input-point monitors) while the point is asked;
  // from a base, the rubber band follows it.
  CadInputReader::Tracking tracking(m_commandLine, CadHost::instance().inputReader());
  std::optional<CadRubberBand::Scope> band;
  if (base) band.emplace(CadRubberBand::kLine, *base);
  // The checks run in order: cancel, empty answer, keyword, then point. Text that matches a
  // keyword is therefore never parsed as a point.
  while (true) {
    CadAnswer a = m_commandLine.prompt(prompt);
    if (a.cancelled()) return RTCAN;
    if (a.kind == CadAnswer::Text && a.text.empty()) return RTNONE;
    if (!keywords.empty() && a.kind == CadAnswer::Text && cadMatchKeyword(a.text, keywords, keyword)) return RTKWORD;
    if (answerPoint(a, m_commandLine.lastPoint(), p)) {
      m_commandLine.setLastPoint(p);
      return RTNORM;
    }
    m_commandLine.printError(keywords.empty() ? L"点无效。\n" : L"需要点或选项关键字。\n");
  }
}

int CadBuiltinCommands::line() {
  std::vector<AcGePoint3d> points(1);  // the first point and the end of every segment drawn
  std::vector<AcDbObjectId> segments;
  std::wstring kw;
  int r = getPoint(L"指定第一个点: ", L"", points[0], kw);
  if (r == RTCAN) return RTCAN;
  if (r != RTNORM) return RTNORM;
  while (true) {
    // Close is offered only from the second segment on; closing a single segment would draw it
    // back over itself.
    bool canClose = segments.size() >= 2;
    AcGePoint3d to;
    const AcGePoint3d from = points.back();
    r = getPoint(canClose ? L"指定下一点或 [闭合(C)/放弃(U)]: " : L"指定下一点或 [放弃(U)]: ",
                 canClose ? L"Close Undo" : L"Undo", to, kw, &from);
    if (r == RTCAN) return RTCAN;
    if (r == RTNONE) return RTNORM;
    if (r == RTKWORD && kw == L"Undo") {
      // Takes back the last segment; the next one starts where it started.
      if (segments.empty()) {
        m_commandLine.print(L"所有线段都已放弃。\n");
        continue;
      }
      // The last segment is erased and its end point is dropped, which keeps points one longer
      // than segments. The last point returns to the start of the removed segment, so relative
      // input and the rubber band continue from there.
      AcDbObjectPointer<AcDbLine> last(segments.back(), AcDb::kForWrite);
      if (last.openStatus() == Acad::eOk) last->erase();
      segments.pop_back();
      points.pop_back();
      m_commandLine.setLastPoint(points.back());
      continue;
    }
    bool close = r == RTKWORD;
    // Close draws from the last point back to the first one. For example, after A, B and C it
    // draws C to A and ends the command.
    if (close) to = points.front();
    AcDbObjectId id = append(new AcDbLine(points.back(), to));
    // Segments drawn before a refused append stay in the drawing.
    if (id.isNull()) return RTERROR;
    segments.push_back(id);
    points.push_back(to);
    m_commandLine.setLastPoint(to);
    if (close) return RTNORM;
  }
}

int CadBuiltinCommands::circle() {
  AcGePoint3d center;
  std::wstring kw;
  int r = getPoint(L"指定圆的圆心: ", L"", center, kw);
  if (r == RTCAN) return RTCAN;
  if (r != RTNORM) return RTNORM;
  while (true) {
    CadAnswer b = m_commandLine.prompt(L"指定圆的半径: ");
    if (b.cancelled()) return RTCAN;
    if (b.kind == CadAnswer::Text && b.text.empty()) return RTNORM;
    // A number, or a point on the circle.
    double radius = 0;
    AcGePoint3d onCircle;
    // A number is tried first. A point is read with the centre as its base, so a relative "@3,4"
    // lies 3,4 from the centre and gives a radius of 5.
    if (CadInputValue::answerNumber(b, radius)) {
    } else if (answerPoint(b, center, onCircle)) {
      radius = center.distanceTo(onCircle);
    } else {
      m_commandLine.printError(L"需要数值距离或第二点。\n");
      continue;
    }
    // The negated test also rejects NaN as well as zero and negative values.
    if (!(radius > 0.0)) {
      m_commandLine.printError(L"需要正数。\n");
      continue;
    }
    if (append(new AcDbCircle(center, AcGeVector3d::kZAxis, radius)).isNull()) return RTERROR;
    m_commandLine.setLastPoint(center);
    return RTNORM;
  }
}

int CadBuiltinCommands::arx() {
  std::wstring kw;
  while (true) {
    CadAnswer a = m_commandLine.prompt(L"输入选项 [?/加载(L)/卸载(U)]: ");
    if (a.cancelled()) return RTCAN;
    if (a.kind == CadAnswer::Text && a.text.empty()) return RTNORM;
    // Matching is done on the answer's text whatever its kind; an answer that does not match is
    // refused and the question is asked again.
    if (cadMatchKeyword(a.text, L"? Load Unload", kw)) break;
    m_commandLine.printError(L"无效选项关键字。\n");
  }
  if (kw == L"?") {
    for (auto* m : acrxDynamicLinker->modules()) m_commandLine.print(m->name + L"\n");
    return RTNORM;
  }
  CadAnswer n = m_commandLine.prompt(kw == L"Load" ? L"要加载的 ObjectARX 文件: " : L"要卸载的应用程序名: ");
  if (n.cancelled()) return RTCAN;
  // Only Unload prints its outcome here. A failed Load or Unload gives RTERROR.
  bool ok = kw == L"Load" ? acrxLoadModule(n.text.c_str(), true) : acrxUnloadModule(n.text.c_str());
  if (kw == L"Unload") {
    if (ok)
      m_commandLine.print(n.text + L" 已卸载。\n");
    else
      m_commandLine.printError(n.text + L" 未能卸载。\n");
  }
  return ok ? RTNORM : RTERROR;
}

// Without a file name (QSAVE), the document's current file name is used. A SAVEAS answer left
// empty also keeps it.
int CadBuiltinCommands::save(bool as) {
  AcApDocument* doc = curDoc();
  if (!doc) return RTERROR;
  std::wstring file = doc->fileName();
  if (as) {
    CadAnswer a = m_commandLine.prompt(L"输入文件名 <" + CadPathText::shown(file) + L">: ", false);
    if (a.cancelled()) return RTCAN;
    if (!a.text.empty()) file = a.text;
  }
  // The current view is stored in the database before saving, so it is written with the drawing.
  CadSavedView::keep(doc->database(), CadHost::instance().variables().view());
  Acad::ErrorStatus es = doc->database()->saveAs(file.c_str());
  if (es != Acad::eOk) {
    m_commandLine.printError(doc->database()->lastError() + L"\n");
    return RTERROR;
  }
  // The document's file name is changed, and save listeners are told, only after the save
  // succeeds. A failed SAVEAS keeps the old name.
  doc->setFileName(file);
  CadHost::instance().reactors().saveComplete(doc->database(), file);
  return RTNORM;
}

// Opens a damaged drawing as far as it can be read, as the current document; what was left
// out is listed.
int CadBuiltinCommands::recover() {
  CadAnswer a = m_commandLine.prompt(L"输入要修复的图形文件名: ", false);
  if (a.cancelled()) return RTCAN;
  if (a.text.empty()) return RTNONE;
  // The second argument asks openDrawing to open in recover mode; any status other than eOk gives
  // RTERROR.
  return CadHost::instance().openDrawing(a.text, true) == Acad::eOk ? RTNORM : RTERROR;
}

int CadBuiltinCommands::wblock() { return CadBlockFileCommands(m_commandLine).wblock(); }
int CadBuiltinCommands::insert() { return CadBlockFileCommands(m_commandLine).insert(); }
int CadBuiltinCommands::purge() { return CadBlockFileCommands(m_commandLine).purge(); }
int CadBuiltinCommands::zoom() {
  // The view is recorded before ZOOM changes it, so the view shown before the command is kept.
  CadHost::instance().variables().recordView();
  return CadViewCommands(m_commandLine, CadHost::instance().variables().view()).zoom();
}
int CadBuiltinCommands::pan() {
  // As with ZOOM, the view is recorded before the pan moves it.
  CadHost::instance().variables().recordView();
  return CadViewCommands(m_commandLine, CadHost::instance().variables().view()).pan();
}
int CadBuiltinCommands::makeSlide() {
  return CadSlideCommands(m_commandLine, CadHost::instance().variables().view()).makeSlide();
}
int CadBuiltinCommands::viewSlide() {
  return CadSlideCommands(m_commandLine, CadHost::instance().variables().view()).viewSlide();
}
int CadBuiltinCommands::redraw() {
  // REDRAW and REGEN both reach this and only clear a slide that is on show; nothing is computed
  // again.
  CadShownSlide::clear();
  return RTNORM;
}
int CadBuiltinCommands::move() { return CadEditCommands(m_commandLine, m_selection).move(); }
int CadBuiltinCommands::copy() { return CadEditCommands(m_commandLine, m_selection).copy(); }
// A new boundary helper is built for each call, so nothing carries over from one BOUNDARY or
// REGION run to the next.
int CadBuiltinCommands::boundary() { return CadBoundaryCommands(m_commandLine, m_selection).boundary(); }
int CadBuiltinCommands::region() { return CadBoundaryCommands(m_commandLine, m_selection).region(); }
int CadBuiltinCommands::textStyle() { return CadStyleCommands(m_commandLine).textStyle(); }
int CadBuiltinCommands::pngOut() { return CadSnapshotCommand(m_commandLine).pngOut(); }
