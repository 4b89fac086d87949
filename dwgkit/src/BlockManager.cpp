/*
 * Lets the user drag and place a block reference in model space. A block comes from a drawing
 * file, a block name or an existing reference; m_block holds its record, reference and placement,
 * and UpdateData writes that placement back to the reference. InsertDrag reads raw input with
 * acedGrRead and hands it to the On* handlers until one returns true. Copies made for the next
 * placement are the tail: ClearTail hides one and lists it in m_hiddenRefIds, and the destructor
 * erases those or gives references taken from the drawing back. Undo marks are counted per drag,
 * and RecheckIds brings the held ids up to date after an undo.
 */
#include "BlockManager.h"

#include <FileUtils.h>

#include <cwchar>
#include <memory>

#include "AcDbUtils.h"
#include "AcUiUtils.h"
#include "OEntity.h"
#include "cad/AcDbBlockTable.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbBlockTableRecordIterator.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"
#include "cad/AcGePlane.h"
#include "cad/AcDbUcs.h"

namespace {

// The kinds of input acedGrRead answers: a key, a point picked, the mouse moved, the right button.
constexpr int kGrReadKey = 2;
constexpr int kGrReadPick = 3;
constexpr int kGrReadDrag = 5;
constexpr int kGrReadRightButton = 25;

// The sharing mode a drawing is read with: others may read it, not write it.
constexpr int kDenyWrite = 0x20;

// A failed host step, on the command line.
void diagnose(int line, Acad::ErrorStatus es) {
  // The text is cut at 255 characters and reads as !BlockManager.cpp@, then the line, a colon and
  // the host's text for the status.
  ACHAR buf[256] = {0};
  std::swprintf(buf, 255, L"!%ls@%d: %ls", L"BlockManager.cpp", line, acadErrorStatusText(es));
  acutPrintf(L"%s", buf);
}
// Passes the line of the DIAG call itself, so each message points at the step that failed.
#define DIAG(es) diagnose(__LINE__, es)

void print(const CString& text) {
  if (!text.IsEmpty()) acutPrintf(L"%s", (LPCTSTR)text);
}

// An id that still names a live object of a drawing.
bool isLive(const AcDbObjectId& id) { return id.isValid() && !id.isErased(); }

// Opens the "*Model_Space" record of a database in the mode; null (with the diagnostic printed
// by the caller's status) when it cannot be had.
Acad::ErrorStatus openModelSpace(AcDbDatabase* db, AcDbBlockTableRecord*& space, AcDb::OpenMode mode) {
  // The out pointer is nulled first, so a failed lookup leaves the caller nothing to close. The
  // table is closed right after getAt either way; only the record is opened in the requested mode.
  space = nullptr;
  AcDbBlockTable* table = nullptr;
  Acad::ErrorStatus es = db->getBlockTable(table, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  es = table->getAt(ACDB_MODEL_SPACE, space, mode);
  table->close();
  return es;
}

// The block name of a reference (an erased one too when asked), without a diagnostic.
bool referenceName(AcDbObjectId refId, bool openErased, CString& name) {
  AcDbBlockReference* ref = nullptr;
  // Unlike GetBlockName, failures here return false without printing, because the walkers below
  // call it for every reference they meet.
  if (acdbOpenObject(ref, refId, AcDb::kForRead, openErased) != Acad::eOk) return false;
  AcDbObjectId recordId = ref->blockTableRecord();
  ref->close();
  AcDbBlockTableRecord* record = nullptr;
  if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk) return false;
  name = record->name().c_str();
  record->close();
  return true;
}

// Calls f with each model-space block reference (erased ones too when asked) opened for read.
template <class F>
bool forEachModelSpaceReference(AcDbDatabase* db, bool skipErased, F f) {
  AcDbBlockTableRecord* space = nullptr;
  if (!db || openModelSpace(db, space, AcDb::kForRead) != Acad::eOk) return false;
  AcDbBlockTableRecordIterator* raw = nullptr;
  // The iterator starts at the beginning and skips erased entities when skipErased is set. space
  // is closed by hand on this early exit, because the unique_ptr below owns only the iterator.
  if (space->newIterator(raw, true, skipErased) != Acad::eOk) {
    space->close();
    return false;
  }
  std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
  for (; !it->done(); it->step(true, skipErased)) {
    AcDbEntity* e = nullptr;
    // Erased entities are opened only when they are not being skipped. Each entity is closed
    // before f runs, so f can open the same object again by its id.
    if (it->getEntity(e, AcDb::kForRead, !skipErased) != Acad::eOk || !e) continue;
    AcDbObjectId id = e->objectId();
    bool isReference = AcDbBlockReference::cast(e) != nullptr;
    e->close();
    if (isReference) f(id);
  }
  space->close();
  return true;
}
}  // namespace

// A null database is resolved to the working database later, by Database().
CBlockManager::CBlockManager(AcDbDatabase* db) : m_pDb(db) {}

CBlockManager::~CBlockManager() {
  // The copy made last and never dragged away is an unplaced copy too.
  ClearTail();
  for (const AcDbObjectId& id : m_hiddenRefIds) {
    // An id erased under the manager (an undo, another command) is gone already.
    if (!isLive(id) || GiveBack(id)) continue;
    AcDbObject* obj = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(obj, id, AcDb::kForRead);
    if (es != Acad::eOk) {
      DIAG(es);
      continue;
    }
    obj->close();
    es = acdbOpenObject(obj, id, AcDb::kForWrite);
    if (es != Acad::eOk) {
      DIAG(es);
      continue;
    }
    obj->close();
    OEntity ent(id, AcDb::kForWrite);
    if (!ent.Entity()) {
      DIAG(ent.LastStatus());
      continue;
    }
    es = ent.Entity()->erase();
    if (es != Acad::eOk) DIAG(es);
  }
}

AcDbDatabase* CBlockManager::Database() {
  // The working database is looked up once, on first need, and then cached.
  if (!m_pDb) m_pDb = acdbHostApplicationServices()->workingDatabase();
  return m_pDb;
}

// isValid says nothing about erasure, so an erased reference still passes until RecheckIds nulls
// its id.
bool CBlockManager::IsOK() const { return m_block.refId.isValid() && m_block.recordId.isValid(); }

// ---- the steps of the drag

bool CBlockManager::OnMouseMove(AcGePoint3d point, bool) {
  // The drag start follows the cursor even when no block is held; returning false keeps InsertDrag
  // reading input.
  m_drag.startPoint = point;
  if (IsOK()) {
    m_block.insertPoint = point;
    UpdateData();
  }
  return false;
}

bool CBlockManager::OnMouseLButtonDown(AcGePoint3d point, bool flag) {
  if (IsOK()) {
    m_block.insertPoint = point;
    UpdateData();
  }
  // Insert returns at once when no block is held. flag asks it for a fresh copy for the next
  // placement, and returning true ends the drag.
  Insert(flag);
  return true;
}

bool CBlockManager::OnMouseRButtonDown(AcGePoint3d, bool) { return false; }

bool CBlockManager::OnKeyPress(int key, bool flag) {
  // Each key's code is echoed on the command line before it is handled.
  acutPrintf(L"\n 当前按的键是： %d", key);
  CString text;
  bool result = false;
  switch (key) {
    case 8:
      result = OnBackSpaceKeyPress(text, flag);
      break;
    case 'P':
    case 'p':
      result = OnPKeyPress(text, flag);
      break;
    case 'W':
    case 'w':
      result = OnWKeyPress(text, flag);
      break;
    case 'Z':
    case 'z':
      result = OnZKeyPress(text, flag);
      break;
    case 'U':
    case 'u':
      // OnUndo prints its own text and prompt, so its result is returned without the print below.
      return OnUndo(flag);
    default:
      return false;
  }
  print(text);
  return result;
}

bool CBlockManager::OnPrompt(CString& text, bool) {
  text = m_drag.promptPrefix + m_drag.keywords;
  return true;
}

bool CBlockManager::OnZKeyPress(CString&, bool) {
  // The empty string stands for pressing Enter at ZOOM's prompt; returning false lets the drag go
  // on.
  acedCommand(RTSTR, L".zoom", RTSTR, L"", RTNONE);
  return false;
}

bool CBlockManager::OnWKeyPress(CString&, bool) {
  ads_point first = {0, 0, 0}, second = {0, 0, 0};
  // Cancelling either pick ends the key without zooming; the second corner is picked against the
  // first.
  if (acedGetPoint(nullptr, m_drag.firstCornerPrompt, first) != RTNORM) return false;
  if (acedGetCorner(first, m_drag.oppositeCornerPrompt, second) != RTNORM) return false;
  acedCommand(RTSTR, L".zoom", RTSTR, L"w", RT3DPOINT, first, RT3DPOINT, second, RTNONE);
  return false;
}

bool CBlockManager::OnPKeyPress(CString&, bool) {
  ads_point first = {0, 0, 0}, second = {0, 0, 0};
  if (acedGetPoint(nullptr, nullptr, first) != RTNORM) return false;
  if (acedGetPoint(first, nullptr, second) != RTNORM) return false;
  // The leading apostrophe runs PAN transparently, and the two picks give its displacement.
  acedCommand(RTSTR, L"'.pan", RT3DPOINT, first, RT3DPOINT, second, RTNONE);
  return false;
}

bool CBlockManager::OnBackSpaceKeyPress(CString&, bool) { return false; }

bool CBlockManager::OnUndo(bool flag) {
  CString text;
  // Below one counted mark there is nothing of this manager's to undo. Otherwise AcUiUtils::UndoB
  // is called and one mark is spent, and RecheckIds follows, because the undo may have erased or
  // brought back the held reference, its record or copies.
  if (m_undoCount < 1) {
    OnOverUndo(text, flag);
    print(text);
  } else {
    AcUiUtils::UndoB();
    --m_undoCount;
    RecheckIds();
    OnAfterUndo(text, flag);
    print(text);
  }
  CString prompt;
  // The prompt is shown again after either outcome, and its result is what the key returns.
  bool result = OnPrompt(prompt, flag);
  print(prompt);
  return result;
}

bool CBlockManager::OnAfterUndo(CString& text, bool) {
  text = L"\n UNDO成功！";
  return false;
}

bool CBlockManager::OnOverUndo(CString& text, bool) {
  text = L"\n你不能UNDO了！";
  return false;
}

// ---- choosing the block

bool CBlockManager::SetBlockFileName(LPCTSTR path, bool makeNew, LPCTSTR blockName) {
  // Any pending copy is hidden first, so switching blocks never loses track of it, even when the
  // call then fails.
  ClearTail();
  if (!path || !*path || !FileUtils::IsExist(path)) return false;
  AcDbDatabase* db = Database();
  if (!db) return false;

  ACHAR drive[_MAX_DRIVE] = L"", dir[_MAX_DIR] = L"", title[_MAX_FNAME] = L"", ext[_MAX_EXT] = L"";
  _wsplitpath(path, drive, dir, title, ext);
  // A given block name wins; otherwise the file title is used, so D:\lib\door.dwg gives door.
  CString name = blockName && *blockName ? CString(blockName) : CString(title);

  // Work goes into a copy, so m_block stays as it was when any step below fails.
  blockStruct block = m_block;
  block.fileName = path;
  AcDbObjectId takenRefId;

  AcDbBlockTable* table = nullptr;
  Acad::ErrorStatus es = db->getBlockTable(table, AcDb::kForWrite);
  if (es != Acad::eOk) {
    DIAG(es);
    return false;
  }
  AcDbObjectId recordId;
  // An existing record is reused. With makeNew, a new reference to it is added in the record's own
  // database; otherwise the first reference the record reports is taken over and its found
  // placement is recorded below.
  if (table->getAt(name, recordId) == Acad::eOk) {
    table->close();
    if (makeNew) {
      block.recordId = recordId;
      block.blockName = name;
      if (!CreateBlcokRef(&block, recordId.database())) return false;
    } else {
      AcDbBlockTableRecord* record = nullptr;
      es = acdbOpenObject(record, recordId, AcDb::kForRead);
      if (es != Acad::eOk) {
        DIAG(es);
        return false;
      }
      AcDbObjectIdArray refs;
      es = record->getBlockReferenceIds(refs, true, false);
      record->close();
      if (es != Acad::eOk) DIAG(es);
      if (refs.isEmpty()) {
        AfxMessageBox(L"CBlockManager::SetBlockFileName 内部错误");
        return false;
      }
      block.refId = refs[0];
      takenRefId = refs[0];
    }
  } else {
    // No such block exists yet. The file is read into a separate database with no document and
    // deny-write sharing, then inserted into db as a block of that name; source is deleted when
    // this scope ends.
    std::unique_ptr<AcDbDatabase> source(new AcDbDatabase(false, true));
    es = source->readDwgFile(path, kDenyWrite, false, nullptr);
    if (es != Acad::eOk) {
      table->close();
      DIAG(es);
      return false;
    }
    table->close();
    es = db->insert(recordId, name, source.get(), true);
    if (es != Acad::eOk) {
      DIAG(es);
      return false;
    }
    block.recordId = recordId;
    block.blockName = name;
    if (!CreateBlcokRef(&block, db)) return false;
  }

  // GetBlockData rebuilds the whole struct and leaves fileName empty, so the name is saved here
  // and put back.
  CString fileName = block.fileName;
  if (!GetBlockData(block.refId, &block)) return false;
  block.fileName = fileName;
  if (takenRefId.isValid()) {
    // Kept as found, so that an unplaced drag gives the drawing's own reference back.
    bool listed = false;
    // A reference is listed once, so a later pick of the same block never overwrites its found
    // placement.
    for (const blockStruct& taken : m_takenRefs) listed = listed || taken.refId == takenRefId;
    if (!listed) m_takenRefs.push_back(block);
  }
  m_block = block;
  // The reference becomes the tail, and ClearTail at once hides it and lists it in m_hiddenRefIds
  // until InsertDrag shows it.
  m_drag.startPoint = m_block.insertPoint;
  m_tailId = m_block.refId;
  ClearTail();
  return true;
}

bool CBlockManager::SetBlockName(LPCTSTR blockName, bool makeNew) {
  AcDbObjectIdArray ids;
  // Only the first model-space reference whose block name matches, ignoring case, is used.
  if (GetBlockId(blockName, ids, Database()) < 1) return false;
  return SetBlockId(ids[0], makeNew);
}

bool CBlockManager::SetBlockId(AcDbObjectId refId, bool makeNew) {
  // The placement is read from refId. With makeNew, a copy at the same placement becomes the tail
  // and is not hidden here; without it, the given reference itself is dragged.
  ClearTail();
  if (!Database()) return false;
  blockStruct block;
  if (!GetBlockData(refId, &block)) return false;
  block.fileName.Empty();
  if (makeNew && !CreateBlcokRef(&block, block.recordId.database())) return false;
  m_block = block;
  m_drag.startPoint = m_block.insertPoint;
  if (makeNew) m_tailId = m_block.refId;
  return true;
}

// ---- dragging and placing

bool CBlockManager::InsertDrag(bool flag) {
  // Ids are brought up to date first, then the reference is shown and one undo mark is set and
  // counted for OnUndo.
  RecheckIds();
  if (!IsOK()) return false;
  AcDbUtils::Visible(m_block.refId, true);
  AcUiUtils::UndoM();
  ++m_undoCount;

  CString prompt;
  if (OnPrompt(prompt, flag)) print(prompt);

  while (true) {
    int type = m_drag.cursorType;
    resbuf input{};
    // A failed or cancelled read ends the drag with false; only a handler returning true ends it
    // with true.
    if (acedGrRead(m_drag.inputFlags, &type, &input) != RTNORM) return false;
    // The point is read for every kind of input, keys included, but only the mouse handlers use
    // it.
    AcGePoint3d point(input.resval.rpoint[0], input.resval.rpoint[1], input.resval.rpoint[2]);
    bool done = false;
    switch (type) {
      case kGrReadDrag:
        done = OnMouseMove(point, flag);
        break;
      case kGrReadPick:
        done = OnMouseLButtonDown(point, flag);
        break;
      case kGrReadRightButton:
        done = OnMouseRButtonDown(point, flag);
        break;
      case kGrReadKey:
        done = OnKeyPress(input.resval.rint, flag);
        break;
      default:
        break;
    }
    if (done) return true;
  }
}

bool CBlockManager::Insert(bool next) {
  if (!IsOK()) return false;
  // Any pending copy is hidden first. The placed reference then leaves the hidden list and is
  // shown, so the destructor neither erases nor hides it.
  ClearTail();
  m_hiddenRefIds.remove(m_block.refId);
  AcDbUtils::Visible(m_block.refId, true);
  // With next, SetBlockId makes a copy at the same placement for the following drag, and the
  // ClearTail below hides it. Without next, the reference id is nulled, so IsOK turns false.
  if (next)
    SetBlockId(m_block.refId, true);
  else
    m_block.refId.setNull();
  ClearTail();
  return true;
}

void CBlockManager::mirror(AcGePoint3d first, AcGePoint3d second) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcGeMatrix3d ucs;
  // The picked points are in UCS coordinates; the UCS matrix carries them to world coordinates.
  if (!db || !acdbUcsMatrix(ucs, db)) return;
  AcGePoint3d a = ucs * first, b = ucs * second;
  // The mirror plane holds the picked line and the UCS Z axis. With the world UCS, (0,0) and
  // (10,0) give normal (0,-10,0), so the block is flipped across y = 0.
  AcGeVector3d normal = (b - a).crossProduct(ucs * AcGeVector3d::kZAxis);
  // Two points that coincide name no line.
  if (normal.isZeroLength()) return;
  AcGeMatrix3d mirroring;
  mirroring.setToMirroring(AcGePlane(a, normal));

  AcDbBlockReference* ref = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(ref, m_block.refId, AcDb::kForRead);
  if (es != Acad::eOk) {
    DIAG(es);
    return;
  }
  // The reference is opened for read and then upgraded, so a failed upgrade is diagnosed like any
  // other step.
  es = ref->upgradeOpen();
  if (es == Acad::eOk) es = ref->transformBy(mirroring);
  if (es != Acad::eOk) DIAG(es);
  ref->close();
}

bool CBlockManager::Visible(bool visible) { return AcDbUtils::Visible(m_block.refId, visible); }

bool CBlockManager::IsVisible() {
  bool visible = false;
  // Returns false both when the query fails and when the reference is hidden.
  return AcDbUtils::IsVisible(m_block.refId, visible) && visible;
}

bool CBlockManager::Highlight(const AcDbFullSubentPath& path, int highlightAll) {
  return AcDbUtils::Highlight(m_block.refId, path, highlightAll);
}

bool CBlockManager::Unhighlight(const AcDbFullSubentPath& path, int highlightAll) {
  return AcDbUtils::UnHighlight(m_block.refId, path, highlightAll);
}

// ---- the current block

bool CBlockManager::GetOrigin(AcGePoint3d& origin) const {
  // The getters fail and leave their output untouched while no block is held.
  if (!IsOK()) return false;
  origin = m_block.basePoint;
  return true;
}

bool CBlockManager::GetInsertPoint(AcGePoint3d& point) const {
  if (!IsOK()) return false;
  point = m_block.insertPoint;
  return true;
}

bool CBlockManager::GetScale(AcGeScale3d& scale) const {
  if (!IsOK()) return false;
  scale = m_block.scale;
  return true;
}

bool CBlockManager::GetRotationAngle(double& angle) const {
  if (!IsOK()) return false;
  angle = m_block.rotation;
  return true;
}

bool CBlockManager::SetOrigin(AcGePoint3d origin) {
  if (!IsOK()) return false;
  m_block.basePoint = origin;
  // The flag makes the next UpdateData move the record's origin, which every reference of that
  // block shares.
  m_baseChanged = true;
  return UpdateData();
}

bool CBlockManager::SetInsertPoint(AcGePoint3d point) {
  if (!IsOK()) return false;
  m_block.insertPoint = point;
  return UpdateData();
}

bool CBlockManager::SetScale(AcGeScale3d scale) {
  if (!IsOK()) return false;
  m_block.scale = scale;
  return UpdateData();
}

bool CBlockManager::SetRotationAngle(double angle) {
  if (!IsOK()) return false;
  m_block.rotation = angle;
  return UpdateData();
}

bool CBlockManager::SetDragStartPoint(AcGePoint3d point) {
  m_drag.startPoint = point;
  return true;
}

bool CBlockManager::GetBlockParam(blockStruct* block) const {
  if (!IsOK() || !block) return false;
  *block = m_block;
  return true;
}

bool CBlockManager::Save() {
  // The parked ids are cleared, so IsOK is false and ClearTail does nothing while another block is
  // handled, until Restore brings them back.
  m_savedBlock = m_block;
  m_savedTailId = m_tailId;
  m_savedBaseChanged = m_baseChanged;
  m_block.refId.setNull();
  m_block.recordId.setNull();
  m_tailId.setNull();
  m_baseChanged = false;
  return true;
}

bool CBlockManager::Restore() {
  // The copy made for the block held meanwhile would otherwise be lost track of.
  if (m_tailId != m_savedTailId) ClearTail();
  m_block = m_savedBlock;
  m_tailId = m_savedTailId;
  m_baseChanged = m_savedBaseChanged;
  // The restored reference is dropped from the hidden list, so the destructor leaves it in the
  // drawing.
  m_hiddenRefIds.remove(m_block.refId);
  return true;
}

bool CBlockManager::UpdateData() {
  if (!IsOK()) return false;
  if (m_baseChanged) {
    // The flag is cleared before the write, so later updates do not retry a failed origin change.
    m_baseChanged = false;
    AcDbBlockTableRecord* record = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(record, m_block.recordId, AcDb::kForWrite);
    if (es != Acad::eOk) {
      DIAG(es);
      return false;
    }
    es = record->setOrigin(m_block.basePoint);
    record->close();
    if (es != Acad::eOk) {
      DIAG(es);
      return false;
    }
  }
  AcDbBlockReference* ref = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(ref, m_block.refId, AcDb::kForWrite);
  if (es != Acad::eOk) {
    DIAG(es);
    return false;
  }
  // Position, scale and rotation are written on every call, whether or not they changed.
  ref->setPosition(m_block.insertPoint);
  ref->setScaleFactors(m_block.scale.asVector());
  ref->setRotation(m_block.rotation);
  ref->close();
  return true;
}

void CBlockManager::ClearTail() {
  if (!m_tailId.isValid()) return;
  AcDbObjectId tail = m_tailId;
  // An id is listed once however often it is hidden. m_tailId is nulled before hiding, so a second
  // call does nothing.
  if (!m_hiddenRefIds.contains(tail)) m_hiddenRefIds.append(tail);
  m_tailId.setNull();
  AcDbUtils::Visible(tail, false);
}

bool CBlockManager::CreateBlcokRef(blockStruct* block, AcDbDatabase* db) {
  if (!block) return false;
  if (!db) db = acdbHostApplicationServices()->workingDatabase();
  if (!db) return false;
  // The new reference copies the struct's placement. Until it is appended the database does not
  // own it, so each failure below deletes it; after appending it is only closed.
  auto* ref = new AcDbBlockReference(block->insertPoint, block->recordId);
  ref->setScaleFactors(block->scale.asVector());
  ref->setRotation(block->rotation);

  AcDbBlockTable* table = nullptr;
  Acad::ErrorStatus es = db->getBlockTable(table, AcDb::kForRead);
  if (es != Acad::eOk) {
    DIAG(es);
    delete ref;
    return false;
  }
  AcDbBlockTableRecord* space = nullptr;
  es = table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
  table->close();
  if (es != Acad::eOk) {
    DIAG(es);
    delete ref;
    return false;
  }
  AcDbObjectId id;
  es = space->appendAcDbEntity(id, ref);
  space->close();
  if (es != Acad::eOk) {
    DIAG(es);
    delete ref;
    return false;
  }
  ref->close();
  block->refId = id;
  return true;
}

void CBlockManager::RecheckIds() {
  // Dead hidden ids are dropped and dead tail and saved ids nulled, so later code never opens an
  // erased object through them.
  AcDbObjectIdArray live;
  for (const AcDbObjectId& id : m_hiddenRefIds)
    if (isLive(id)) live.append(id);
  m_hiddenRefIds = live;
  if (!isLive(m_tailId)) m_tailId.setNull();
  if (!isLive(m_savedTailId)) m_savedTailId.setNull();
  if (!isLive(m_savedBlock.recordId)) m_savedBlock.recordId.setNull();
  if (!isLive(m_savedBlock.refId)) m_savedBlock.refId.setNull();

  if (m_block.refId.isNull() && m_block.recordId.isNull()) return;
  if (!isLive(m_block.recordId)) {
    // The block itself was taken back: nothing is left to drag.
    m_block.refId.setNull();
    m_block.recordId.setNull();
    return;
  }
  // A live record with no reference held, as after Insert without next, needs nothing more.
  if (m_block.refId.isNull()) return;
  CString fileName = m_block.fileName;
  if (isLive(m_block.refId)) {
    // Read again: the undo may have put the reference back where it was.
    blockStruct now;
    if (GetBlockData(m_block.refId, &now)) {
      m_block = now;
      m_block.fileName = fileName;
    }
    return;
  }
  // The reference was taken back: a new copy stands in for it, hidden until the next drag.
  blockStruct copy = m_block;
  if (!CreateBlcokRef(&copy, m_block.recordId.database())) {
    m_block.refId.setNull();
    return;
  }
  m_block = copy;
  m_tailId = copy.refId;
  ClearTail();
}

bool CBlockManager::GiveBack(AcDbObjectId refId) {
  // Returns true for any listed reference, even one that cannot be opened, so the destructor never
  // erases a reference taken from the drawing. The reference gets back its found placement and is
  // made visible.
  for (const blockStruct& taken : m_takenRefs) {
    if (taken.refId != refId) continue;
    AcDbBlockReference* ref = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(ref, refId, AcDb::kForWrite);
    if (es != Acad::eOk) {
      DIAG(es);
      return true;
    }
    ref->setPosition(taken.insertPoint);
    ref->setScaleFactors(taken.scale.asVector());
    ref->setRotation(taken.rotation);
    ref->setVisibility(AcDb::kVisible, true);
    ref->close();
    return true;
  }
  return false;
}

// ---- static helpers

bool CBlockManager::GetBlockName(AcDbObjectId refId, CString& name, AcDbObjectId& recordId) {
  // Unlike referenceName, every failure here is printed, and recordId is set only on success.
  AcDbBlockReference* ref = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(ref, refId, AcDb::kForRead);
  if (es != Acad::eOk) {
    DIAG(es);
    return false;
  }
  AcDbObjectId id = ref->blockTableRecord();
  ref->close();
  AcDbBlockTableRecord* record = nullptr;
  es = acdbOpenObject(record, id, AcDb::kForRead);
  if (es != Acad::eOk) {
    DIAG(es);
    return false;
  }
  name = record->name().c_str();
  recordId = id;
  record->close();
  return true;
}

bool CBlockManager::GetBlockData(AcDbObjectId refId, blockStruct* block) {
  if (!block) return false;
  // The data is filled into a fresh struct and copied out whole. *block is untouched on failure,
  // and fields not set here, such as fileName, come back empty.
  blockStruct data;
  if (!GetBlockName(refId, data.blockName, data.recordId)) return false;

  AcDbBlockTableRecord* record = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(record, data.recordId, AcDb::kForRead);
  if (es != Acad::eOk) {
    DIAG(es);
    return false;
  }
  data.basePoint = record->origin();
  AcDbBlockTableRecordIterator* raw = nullptr;
  // Erased entities are skipped both by the iterator and by the check below. A failed iterator is
  // only reported and leaves entityIds empty.
  if ((es = record->newIterator(raw, true, true)) == Acad::eOk) {
    std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
    for (; !it->done(); it->step()) {
      AcDbObjectId id;
      if (it->getEntityId(id) == Acad::eOk && !id.isErased()) data.entityIds.append(id);
    }
  } else {
    DIAG(es);
  }
  // Failures to list references or to measure extents are reported but do not fail the call.
  if ((es = record->getBlockReferenceIds(data.refIds, true, false)) != Acad::eOk) DIAG(es);
  if ((es = record->getErasedBlockReferenceIds(data.erasedRefIds)) != Acad::eOk) DIAG(es);
  record->close();

  AcDbBlockReference* ref = nullptr;
  es = acdbOpenObject(ref, refId, AcDb::kForRead);
  if (es != Acad::eOk) {
    DIAG(es);
    return false;
  }
  data.insertPoint = ref->position();
  data.rotation = ref->rotation();
  data.scale = AcGeScale3d::fromVector(ref->scaleFactors());
  if ((es = ref->geomExtentsBestFit(data.extents, AcGeMatrix3d::kIdentity)) != Acad::eOk) DIAG(es);
  ref->close();
  data.refId = refId;
  *block = data;
  return true;
}

bool CBlockManager::GetBlockRect(AcDbObjectId refId, AcDbExtents& extents) {
  AcDbBlockReference* ref = nullptr;
  if (acdbOpenObject(ref, refId, AcDb::kForRead) != Acad::eOk) return false;
  AcDbExtents box;
  // Best-fit extents are tried first and plain geometric extents second; extents is written only
  // on success.
  bool ok = ref->geomExtentsBestFit(box, AcGeMatrix3d::kIdentity) == Acad::eOk || ref->getGeomExtents(box) == Acad::eOk;
  ref->close();
  if (ok) extents = box;
  return ok;
}

int CBlockManager::GetBlockIdsAndNames(AcDbObjectIdArray& ids, CStringArray& names, AcDbDatabase* db, bool skipErased) {
  if (!db) db = acdbHostApplicationServices()->workingDatabase();
  // The arrays are cleared only at the first named reference, so a walk that finds none leaves
  // them as they were. When model space cannot be walked, the count is 0.
  bool first = true;
  bool walked = forEachModelSpaceReference(db, skipErased, [&](AcDbObjectId id) {
    CString name;
    if (!referenceName(id, !skipErased, name)) return;
    if (first) {
      ids.removeAll();
      names.RemoveAll();
      first = false;
    }
    ids.append(id);
    names.Add(name);
  });
  return walked ? (int)names.GetSize() : 0;
}

int CBlockManager::GetBlockId(LPCTSTR blockName, AcDbObjectIdArray& ids, AcDbDatabase* db) {
  if (!blockName) return 0;
  if (!db) db = acdbHostApplicationServices()->workingDatabase();
  int count = 0;
  forEachModelSpaceReference(db, true, [&](AcDbObjectId id) {
    CString name;
    // Names match ignoring case, so DOOR matches door. Erased references are skipped, and ids is
    // cleared at the first match.
    if (!referenceName(id, false, name) || _wcsicmp(name, blockName) != 0) return;
    if (count++ == 0) ids.removeAll();
    ids.append(id);
  });
  return count;
}
