// A small application over Dwgkit for the host-run tests: one command selects with a filter,
// one with keywords, five write slides and block drawings, one explodes every reference and groups what came of them,
// one breaks a curve at points, one counts the entities near a picked one, one turns exploded symbols back into
// references and one places copies of a block by dragging.
#include "AcDbUtils.h"
#include "AcGeUtils.h"
#include "AcUiUtils.h"
#include "BlockManager.h"
#include "CCombineExplodedBlock.h"
#include "MoxSSGet.h"
#include "OEntity.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/AcDbStub.h"

namespace {
void pickWalls() {
  AcDbObjectIdArray ids;
  resbuf* filter = acutBuildList(RTDXF0, L"LINE", 8, L"墙*", 0);
  bool ok = AcUiUtils::UserSelectEntities(L"\n选择墙线:", ids, filter);
  acutRelRb(filter);
  if (!ok) {
    acutPrintf(L"\n未选择");
    return;
  }
  for (const AcDbObjectId& id : ids) {
    OEntity e(id, AcDb::kForWrite);
    if (e.Entity()) e.Entity()->setColorIndex(1);
  }
  acutPrintf(L"\n墙线 %d 条", ids.length());
}

void pickMode() {
  CMoxSSGet s;
  int r = s.UserSelect(L"\n选择构件或 [匹配(M)/过滤(F)]:", nullptr, L"Match Filter", nullptr);
  if (r == RTKWORD) {
    ACHAR kw[64] = L"";
    acedGetInput(kw);
    acutPrintf(L"\n关键字 %s，已选 %ld 个", kw, s.Length());
  } else {
    acutPrintf(L"\n结果 %d，已选 %ld 个", r, s.Length());
  }
}

// Explodes the references of paper space and then of model space, in place; groups the lines of
// model space as "管线组" and the rest of it anonymously.
void explodeAndGroup() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbObjectIdArray paper;
  {
    AcDbBlockTableRecord* ps = nullptr;
    if (acdbOpenObject(ps, db->paperSpaceId(), AcDb::kForRead) != Acad::eOk) return;
    for (const AcDbObjectId& id : ps->entityIds())
      if (!id.isErased() && AcDbBlockReference::cast(id.stub()->object)) paper.append(id);
    ps->close();
  }
  int pieces = 0;
  for (const AcDbObjectId& id : paper) {
    AcDbObjectIdArray newIds;
    if (AcDbUtils::ExplodeBlock(id, newIds, true) == Acad::eOk) pieces += newIds.length();
  }
  AcDbUtils::ExplodeBlock(db, true);
  AcDbObjectIdArray lines, all, rest;
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbLine::desc(), lines);
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), all);
  for (const AcDbObjectId& id : all)
    if (!lines.contains(id)) rest.append(id);
  AcDbObjectId named, anonymous;
  Acad::ErrorStatus a = AcDbUtils::CreateGroup(lines, L"管线组", named);
  Acad::ErrorStatus b = AcDbUtils::CreateGroup(rest, L"", anonymous);
  acutPrintf(L"\n图纸空间 %d 个，模型空间 %d 个，编组 %d %d", pieces, all.length(), (int)a, (int)b);
}
// Breaks a picked curve at the points given until Enter, the curve replaced by its pieces.
void breakCurve() {
  ads_name en;
  ads_point picked;
  AcDbObjectId id;
  if (acedEntSel(L"\n选择曲线:", en, picked) != RTNORM || acdbGetObjectId(id, en) != Acad::eOk) return;
  AcGePoint3dArray at;
  ads_point p;
  while (acedGetPoint(nullptr, L"\n打断点:", p) == RTNORM) at.append(AcGePoint3d(p[0], p[1], p[2]));
  AcDbObjectIdArray newIds;
  if (AcDbUtils::Break(id, at, true, newIds, true))
    acutPrintf(L"\n打断为 %d 段", newIds.length());
  else
    acutPrintf(L"\n未打断");
}

// Counts the entities crossing the square of the given half side around a picked entity.
void nearEntities() {
  ads_name en;
  ads_point picked;
  AcDbObjectId id;
  ads_real distance = 0;
  if (acedEntSel(L"\n选择对象:", en, picked) != RTNORM || acdbGetObjectId(id, en) != Acad::eOk) return;
  if (acedGetReal(L"\n距离:", &distance) != RTNORM) return;
  OEntity e(id, AcDb::kForRead);
  AcDbObjectIdArray ids;
  acutPrintf(L"\n附近 %d 个", AcDbUtils::GetClosestEntities(e.Entity(), nullptr, distance, ids));
}

// The user picks a sample and the entities to search; every copy of the sample becomes a
// reference of a new anonymous block based at the middle of the sample.
void combine() {
  AcDbObjectIdArray sample, dest;
  if (!AcUiUtils::UserSelectEntities(L"\n选择样本:", sample) ||
      !AcUiUtils::UserSelectEntities(L"\n选择匹配范围:", dest)) {
    acutPrintf(L"\n未选择");
    return;
  }
  AcDbExtents box;
  for (const AcDbObjectId& id : sample) {
    OEntity e(id, AcDb::kForRead);
    AcDbExtents one;
    if (e.Entity() && e.Entity()->getGeomExtents(one) == Acad::eOk) box.addExt(one);
  }
  CCombineExplodedBlock combine;
  combine.SetOriginArray(sample);
  combine.SetDestArray(dest);
  combine.SetInsertPt(AcGeUtils::GetMidPoint(box.minPoint(), box.maxPoint()));
  combine.SetBlkTblRcdName(L"*U");
  AcDbObjectIdArray ids;
  TCHAR message[CCombineExplodedBlock::kMessageSize] = L"";
  int n = combine.OriginIdArrayIsBlkRef() ? combine.CalcMatchedIdArray(ids) : combine.TransformToBlock(ids, message);
  acutPrintf(L"\n%s 共 %d 个", message, n);
}

// Asks a block name and drags copies of its first model-space reference until a drag is
// cancelled; says how many drags ended by a step (a placement or a take-back).
void placeBlock() {
  ACHAR name[256] = L"";
  if (acedGetString(0, L"\n块名: ", name) != RTNORM) return;
  CBlockManager manager;
  if (!manager.SetBlockName(name, true)) {
    acutPrintf(L"\n没有块 %s 的参照", name);
    return;
  }
  int drags = 0;
  while (manager.InsertDrag(true)) ++drags;
  acutPrintf(L"\n拖动结束 %d 次", drags);
}

// The slide and block files: a name, then what each function asks for or is given.
bool askName(CString& name) {
  ACHAR text[1024] = L"";
  if (acedGetString(0, L"\n文件名: ", text) != RTNORM) return false;
  name = text;
  return true;
}

// The slide of a window given as two points.
void slideOfWindow() {
  CString name;
  ads_point a, b;
  if (!askName(name) || acedGetPoint(nullptr, L"\n第一角点: ", a) != RTNORM ||
      acedGetCorner(a, L"\n第二角点: ", b) != RTNORM)
    return;
  bool ok = AcDbUtils::CreateSlide(name, AcGePoint3d(a[0], a[1], a[2]), AcGePoint3d(b[0], b[1], b[2]));
  acutPrintf(L"\n幻灯片 %d", ok ? 1 : 0);
}

// A gallery item: the slide of a window the user gives and the block drawing of what lies in it,
// exploded and purged.
void slideAndBlock() {
  CString name;
  if (!askName(name)) return;
  acutPrintf(L"\n图块幻灯片 %d", AcUiUtils::CreateSlideEx(name, true, true) ? 1 : 0);
}

// The slide of a window the user gives, without a block drawing.
void slideOnly() {
  CString name;
  if (!askName(name)) return;
  acutPrintf(L"\n仅幻灯片 %d", AcUiUtils::CreateSlideEx(name, false, true) ? 1 : 0);
}

// A block drawing of every model-space entity with a base point, not exploded (Ex), or through
// the plain form (the forwarder).
void blockFile(bool ex) {
  CString name;
  ads_point base;
  if (!askName(name) || acedGetPoint(nullptr, L"\n基点: ", base) != RTNORM) return;
  AcDbObjectIdArray ids;
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), ids);
  const AcGePoint3d p(base[0], base[1], base[2]);
  bool ok = ex ? AcUiUtils::CreateBlockEx(name, p, ids, false) : AcDbUtils::CreateBlock(name, p, ids);
  acutPrintf(L"\n图块文件 %d", ok ? 1 : 0);
}
void blockFileEx() { blockFile(true); }
void blockFilePlain() { blockFile(false); }
}  // namespace

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    acedRegCmds()->addCommand(L"OV", L"KTN_PICKWALLS", L"KTN_PICKWALLS", ACRX_CMD::kMODAL, pickWalls);
    acedRegCmds()->addCommand(L"OV", L"KTN_PICKMODE", L"KTN_PICKMODE", ACRX_CMD::kMODAL, pickMode);
    acedRegCmds()->addCommand(L"OV", L"KTN_EXPLODEGROUP", L"KTN_EXPLODEGROUP", ACRX_CMD::kMODAL, explodeAndGroup);
    acedRegCmds()->addCommand(L"OV", L"KTN_BREAK", L"KTN_BREAK", ACRX_CMD::kMODAL, breakCurve);
    acedRegCmds()->addCommand(L"OV", L"KTN_NEAR", L"KTN_NEAR", ACRX_CMD::kMODAL, nearEntities);
    acedRegCmds()->addCommand(L"OV", L"KTN_COMBINE", L"KTN_COMBINE", ACRX_CMD::kMODAL, combine);
    acedRegCmds()->addCommand(L"OV", L"KTN_PLACEBLOCK", L"KTN_PLACEBLOCK", ACRX_CMD::kMODAL, placeBlock);
    acedRegCmds()->addCommand(L"OV", L"KTN_SLIDEWIN", L"KTN_SLIDEWIN", ACRX_CMD::kMODAL, slideOfWindow);
    acedRegCmds()->addCommand(L"OV", L"KTN_SLIDEBLOCK", L"KTN_SLIDEBLOCK", ACRX_CMD::kMODAL, slideAndBlock);
    acedRegCmds()->addCommand(L"OV", L"KTN_SLIDEONLY", L"KTN_SLIDEONLY", ACRX_CMD::kMODAL, slideOnly);
    acedRegCmds()->addCommand(L"OV", L"KTN_BLOCKFILE", L"KTN_BLOCKFILE", ACRX_CMD::kMODAL, blockFileEx);
    acedRegCmds()->addCommand(L"OV", L"KTN_BLOCKFILE1", L"KTN_BLOCKFILE1", ACRX_CMD::kMODAL, blockFilePlain);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acedRegCmds()->removeGroup(L"OV");
  }
  return AcRx::kRetOK;
}
