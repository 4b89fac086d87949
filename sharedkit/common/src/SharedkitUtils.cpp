/*
 * Helpers of the shared library: directory paths passed through from CatalogUtils, the bounding
 * box of entities, a block made from a user selection, the value dialog, the ask-bar window, the
 * update thread, and a natural-order sort of a string array.
 */
#include "SharedkitUtils.h"

#include "AcUiUtils.h"
#include "AskBarDlg.h"
#include "CatalogUtils.h"
#include "ModifyValueDlg.h"
#include "SharedkitModule.h"
#include "StringUtils.h"
#include "UpdateVersionThread.h"

#include "cad/AcApDocManager.h"

#include "cad/AcDbEntity.h"
#include "cad/AcDbExtents.h"
#include "cad/AcDbObjectPointer.h"

#include <algorithm>
#include <vector>

namespace SharedkitUtils {

CString GetRootDir() { return CatalogUtils::GetRootDir(); }

CString GetSysDir() { return CatalogUtils::GetSysDir(); }

CString GetTempDir() { return CatalogUtils::GetTempDir(); }

CString GetProductRegFileName() { return CatalogUtils::GetProductRegFileName(); }

void GetBoundaryPts(const AcArray<AcDbObjectId>& ids, AcGePoint3d& ptLB, AcGePoint3d& ptRT) {
  for (int i = 0; i < ids.length(); ++i) {
    AcDbObjectPointer<AcDbEntity> ent(ids[i], AcDb::kForRead);
    if (ent.openStatus() != Acad::eOk) continue;
    AcDbExtents ext;
    if (ent->getGeomExtents(ext) != Acad::eOk) continue;
    const AcGePoint3d& lo = ext.minPoint();
    const AcGePoint3d& hi = ext.maxPoint();
    // The first id's extents start the box.
    if (i == 0) {
      ptLB = lo;
      ptRT = hi;
      continue;
    }
    // Only x and y widen; z of both corners comes from the first entity.
    ptLB.x = std::min(ptLB.x, lo.x);
    ptLB.y = std::min(ptLB.y, lo.y);
    ptRT.x = std::max(ptRT.x, hi.x);
    ptRT.y = std::max(ptRT.y, hi.y);
  }
}

bool UserSelCreateBlockRecord(const CString& strPath, AcDbObjectIdArray& ids, bool bExplode) {
  AcDbObjectIdArray selected;
  // A cancelled or empty selection returns false and leaves ids unchanged.
  if (!AcUiUtils::UserSelectEntities(L"\n选择对象:", selected) || selected.isEmpty()) return false;
  ads_point base;
  if (acedGetPoint(nullptr, L"\n请点取图块插入基点:", base) != RTNORM) return false;
  // ids gets the selection before the block is made, so the caller has it even when CreateBlockEx
  // fails.
  ids = selected;
  return AcUiUtils::CreateBlockEx(strPath, AcGePoint3d(base[0], base[1], base[2]), ids, bExplode);
}

bool GetNewValueByDlg(LPCTSTR lpszName, const CStringArray& arrExisting, CString& strValue) {
  // The library's resources are pushed so the dialog template is found in this module. They are
  // popped only after the inner scope has destroyed the dialog.
  acDocManager->pushResourceHandle(SharedkitModule::Handle());
  bool accepted = false;
  {
    CModifyValueDlg dlg(nullptr);
    dlg.SetName(lpszName);
    dlg.SetExistingValues(arrExisting);
    dlg.SetValue(strValue);
    // strValue changes only when the user presses OK.
    if (dlg.DoModal() == IDOK) {
      strValue = dlg.GetValue();
      accepted = true;
    }
  }
  PopResourceHandle();
  return accepted;
}

// The question-and-answer window.
bool ShowAskBarDlgAndGotoURL(LPCTSTR lpszURL) {
  CAskBarDlg* dlg = CAskBarDlg::GetAskBarDlg();
  // Without the window nothing is shown; a null URL becomes an empty string.
  if (!dlg) return false;
  dlg->Navigate(lpszURL ? lpszURL : L"");
  return dlg->ShowWindow(SW_SHOW) != FALSE;
}

void PopResourceHandle() { acDocManager->popResourceHandle(); }

// The update thread.

void CreateThreadToUpdateVersion() { CUpdateVersionThread::Start(); }

void QuitUpdateVersionThread() { CUpdateVersionThread::QuitAll(5000); }

int SortStringArray(CStringArray& arr) {
  // The strings are copied into a vector so std::stable_sort can work on them, then written back
  // in order. The return value is the count.
  std::vector<CString> names;
  names.reserve(static_cast<size_t>(arr.GetSize()));
  for (INT_PTR i = 0; i < arr.GetSize(); ++i) names.push_back(arr[i]);
  // A merge sort: it stays inside the array even where the natural order is
  // not a strict ordering (mixed number runs), which a quick sort does not.
  std::stable_sort(names.begin(), names.end(),
                   [](const CString& a, const CString& b) { return StringUtils::StrCompare(a, b) < 0; });
  arr.RemoveAll();
  for (const CString& name : names) arr.Add(name);
  return static_cast<int>(arr.GetSize());
}

}  // namespace SharedkitUtils
