// Slide and block files written through the host's own commands: ZOOM and MSLIDE for a slide of a
// window, WBLOCK for a block drawing of entities and a base point, each between an undo mark and
// an undo back to it so that the drawing and its view are as before.
#include <memory>

#include "AcDbUtils.h"
#include "AcUiUtils.h"
#include "AutoFreeSelEnt.h"
#include "FileUtils.h"
#include "cad/AcDbObject.h"
#include "cad/AcDbSaveAs.h"
#include "cad/AcDbSymbolTable.h"

namespace {
// The undo mark before a run of host commands, and the undo back to it after.
void markUndo() {
  AcUiUtils::ClearUNDO();
  acedCommand(RTSTR, L"UNDO", RTSTR, L"M", RTNONE);
}
void backToMark() {
  AcUiUtils::ClearUNDO();
  acedCommand(RTSTR, L"UNDO", RTSTR, L"B", RTNONE);
}

// Zooms to the window, writes the slide and zooms back; true when the host wrote the slide.
bool writeSlide(const CString& file, const ads_point corner1, const ads_point corner2) {
  acedCommand(RTSTR, L"zoom", RTSTR, L"w", RT3DPOINT, corner1, RT3DPOINT, corner2, RTNONE);
  int r = acedCommand(RTSTR, L"mslide", RTSTR, (LPCTSTR)file, RTNONE);
  acedCommand(RTSTR, L"zoom", RTSTR, L"p", RTNONE);
  return r == RTNORM && FileUtils::IsExist(file);
}

// Writes the set as a block drawing with that base point. The host asks whether to replace the
// drawing only when that very file exists, so the answer "Y" is given only then; a file of that
// name elsewhere on the support path is not the one written.
bool writeBlock(const CString& file, const ads_point basePoint, const ads_name set) {
  int r;
  if (FileUtils::IsExist(file))
    r = acedCommand(RTSTR, L"wblock", RTSTR, (LPCTSTR)file, RTSTR, L"Y", RTSTR, L"", RT3DPOINT, basePoint, RTPICKS, set,
                    RTSTR, L"", RTNONE);
  else
    r = acedCommand(RTSTR, L"wblock", RTSTR, (LPCTSTR)file, RTSTR, L"", RT3DPOINT, basePoint, RTPICKS, set, RTSTR, L"",
                    RTNONE);
  return r == RTNORM && FileUtils::IsExist(file);
}

// Erases the blocks, layers, line types and text styles nothing uses, until none is left.
void purgeDatabase(AcDbDatabase* db) {
  const AcDbObjectId tables[] = {db->blockTableId(), db->layerTableId(), db->linetypeTableId(), db->textStyleTableId()};
  while (true) {
    AcDbObjectIdArray candidates;
    for (const AcDbObjectId& t : tables) {
      AcDbObject* obj = nullptr;
      if (acdbOpenObject(obj, t, AcDb::kForRead) != Acad::eOk) continue;
      if (auto* table = AcDbSymbolTable::cast(obj))
        for (const AcDbObjectId& id : table->recordIds())
          if (id.isValid() && !id.isErased()) candidates.append(id);
      obj->close();
    }
    db->purge(candidates);
    int erased = 0;
    for (const AcDbObjectId& id : candidates) {
      AcDbObject* rec = nullptr;
      if (acdbOpenObject(rec, id, AcDb::kForWrite) != Acad::eOk) continue;
      if (rec->erase() == Acad::eOk) ++erased;
      rec->close();
    }
    if (erased == 0) return;
  }
}

// Reads the block drawing back, explodes its references and purges it when asked, and saves it in
// the 2000 drawing format.
bool rewriteBlockFile(const CString& name, bool explode) {
  const CString file = name + L".dwg";
  auto db = std::make_unique<AcDbDatabase>(true, true);
  Acad::ErrorStatus es = db->readDwgFile(file, 0x40, false, nullptr);
  if (es != Acad::eOk) {
    acutPrintf(L"\n无法读取图块文件 %s: %s", (LPCTSTR)file, acadErrorStatusText(es));
    return false;
  }
  if (explode) {
    AcDbUtils::ExplodeBlock(db.get(), true);
    purgeDatabase(db.get());
  }
  es = acdbSaveAs2000(db.get(), file);
  if (es != Acad::eOk) {
    CString msg;
    msg.Format(L"保存数据错误 - %d", (int)es);
    AfxMessageBox(msg, MB_OK);
    return false;
  }
  return true;
}
}  // namespace

namespace AcUiUtils {

bool CreateSlide(const CString& name, const AcGePoint3d& corner1, const AcGePoint3d& corner2) {
  markUndo();
  const ads_point a = {corner1.x, corner1.y, corner1.z}, b = {corner2.x, corner2.y, corner2.z};
  bool written = writeSlide(name + L".sld", a, b);
  backToMark();
  return written;
}

bool CreateSlide(const CString& name, bool withBlock) {
  ads_point insertion, corner1, corner2;
  if (acedGetPoint(nullptr, L"\n指定图块插入点:", insertion) != RTNORM) return false;
  if (acedGetPoint(nullptr, L"\n指定窗口第一点:", corner1) != RTNORM) return false;
  if (acedGetCorner(corner1, L"\n指定窗口第二点:", corner2) != RTNORM) return false;
  AutoFreeSelEnt set;
  if (acedSSGet(L"w", corner1, corner2, nullptr, set) != RTNORM) return false;
  Adesk::Int32 count = 0;
  if (acedSSLength(set, &count) != RTNORM || count == 0) return false;
  UndoM();
  bool written = writeSlide(name + L".sld", corner1, corner2);
  if (written && withBlock) written = writeBlock(name + L".dwg", insertion, set);
  UndoB();
  return written;
}

bool CreateSlideEx(const CString& name, bool withBlock, bool explode) {
  if (!CreateSlide(name, withBlock)) return false;
  if (!withBlock) return true;
  return rewriteBlockFile(name, explode);
}

bool CreateBlock(const CString& name, const AcGePoint3d& basePoint, const AcDbObjectIdArray& ids) {
  AutoFreeSelEnt set(ids);
  markUndo();
  const ads_point base = {basePoint.x, basePoint.y, basePoint.z};
  bool written = writeBlock(name + L".dwg", base, set);
  backToMark();
  return written;
}

bool CreateBlockEx(const CString& name, const AcGePoint3d& basePoint, const AcDbObjectIdArray& ids, bool explode) {
  if (!CreateBlock(name, basePoint, ids)) return false;
  return rewriteBlockFile(name, explode);
}

}  // namespace AcUiUtils
