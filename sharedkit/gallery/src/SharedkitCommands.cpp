/*
 * The handlers behind the module's commands. One rescales chosen block references so their extents
 * match a reference block. Two draw tables whose preview follows the cursor until the second
 * corner is picked. Others check for updates, open the product web page, print notices, and open
 * the gallery manager for a specialty or the export dialog. Dialogs are modal over the host's main
 * window.
 */
#include "SharedkitCommands.h"

#include "cad/AcApDocManager.h"
#include "cad/AcDbBlockReference.h"
#include "cad/AcDbExtents.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"

#include <ui/Afxwin.h>
#include <ui/WinUser.h>

#include <cmath>
#include <vector>

#include "AcGeUtils.h"
#include "AcUiUtils.h"
#include "AutoResbuf.h"
#include "DrawTablePointMonitor.h"
#include "FileUtils.h"
#include "GalleryManageDlg.h"
#include "GalleryQuantityReader.h"
#include "InputPointMonitorGuard.h"
#include "InternetUtils.h"
#include "OutputGalleryInfoDlg.h"
#include "SharedkitUtils.h"
#include "SmartTable.h"
#include "UpdateDlg.h"
#include "UpdateXMLReader.h"

namespace {

// Width and height are the absolute x and y spans of the reference's geometric extents. The
// outputs are untouched when the object can't be opened or has no extents.
bool Extents(const AcDbObjectId& id, double& width, double& height) {
  AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
  if (ref.openStatus() != Acad::eOk) return false;
  AcDbExtents ext;
  if (ref->getGeomExtents(ext) != Acad::eOk) return false;
  width = std::fabs(ext.maxPoint().x - ext.minPoint().x);
  height = std::fabs(ext.maxPoint().y - ext.minPoint().y);
  return true;
}

// Builds a filter that lets only INSERT entities, which are block references, be selected. The
// caller owns the list; RescaleBlocks wraps it in AutoResbuf.
resbuf* InsertFilter() { return acutBuildList(RTDXF0, L"INSERT", RTNONE); }

// The first corner of a table, in world coordinates; false when the answer is not a point.
bool AskFirstCorner(AcGePoint3d& corner) {
  ads_point p;
  if (acedGetPoint(nullptr, L"\n指定表格的第一个角点:", p) != RTNORM) return false;
  // acedGetPoint answers in the user's coordinate system; the table works in world coordinates.
  corner = AcGeUtils::UcsToWcs(AcGePoint3d(p[0], p[1], p[2]));
  return true;
}

// Shows the table at the cursor while the second corner is asked, then draws it between the
// corners. Nothing is drawn, and no preview stays, when the answer is not a point.
void PlaceTable(const AcGePoint3d& first, CSmartTable& table) {
  ads_point p;
  int r;
  {
    // The monitor and its guard live only in this block, so the preview is gone before the table
    // is created and also when the prompt is cancelled.
    CDrawTablePointMonitor monitor(first, table);
    CInputPointMonitorGuard guard(&monitor);
    r = acedGetPoint(nullptr, L"\n指定另一个角点:", p);
  }
  if (r != RTNORM) return;
  const AcGePoint3d second = AcGeUtils::UcsToWcs(AcGePoint3d(p[0], p[1], p[2]));
  // Corners are sorted per axis, so either corner may be picked first. For example, first (10,5)
  // and second (2,8) give lower-left (2,5) and upper-right (10,8).
  table.m_ptLowerLeft = AcGePoint3d(std::min(first.x, second.x), std::min(first.y, second.y), std::min(first.z, second.z));
  table.m_ptUpperRight =
      AcGePoint3d(std::max(first.x, second.x), std::max(first.y, second.y), std::max(first.z, second.z));
  AcDbObjectIdArray ids;
  table.CreateEntities(ids);
}

// The gallery manager on the specialty's gallery, modal over the host's window.
void OpenGallery(LPCTSTR specialty) {
  CGalleryManageDlg dlg(CWnd::FromHandle(adsw_acadMainWnd()));
  dlg.SetSpecialty(specialty);
  dlg.DoModal();
}

}  // namespace

namespace SharedkitCommands {

// The factor is the mean of the width and height ratios: W=10, H=4, w=5, h=1 gives (2+4)/2 = 3.
// Any zero or non-finite input, or a result that is not finite, returns false.
bool RescaleFactor(double W, double H, double w, double h, double& factor) {
  for (double v : {W, H, w, h})
    if (!std::isfinite(v) || v == 0) return false;
  factor = (W / w + H / h) * 0.5;
  return std::isfinite(factor) && factor != 0;
}

void RescaleBlocks() {
  AutoResbuf filter(InsertFilter());
  AcDbObjectId reference;
  if (!AcUiUtils::UserSelectSingleEntity(L"\n选择提取缩放比例的块参照:", reference, filter)) return;
  double W = 0, H = 0;
  if (!Extents(reference, W, H)) return;
  AcDbObjectIdArray ids;
  if (!AcUiUtils::UserSelectEntities(L"\n选择调整缩放比例的块参照:", ids, filter)) return;
  int skipped = 0;
  for (const AcDbObjectId& id : ids) {
    // The reference block itself is left alone even when it is selected again.
    if (id == reference) continue;
    double w = 0, h = 0, f = 0;
    // References that can't be opened or have no extents are skipped without being counted.
    if (!Extents(id, w, h)) continue;
    // A reference without width or height has no factor: it stays as it is.
    if (!RescaleFactor(W, H, w, h, f)) {
      ++skipped;
      continue;
    }
    // Opened for write only once a factor exists; the pointer closes the object at the end of each
    // pass.
    AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForWrite);
    if (ref.openStatus() != Acad::eOk) continue;
    const AcGeVector3d s = ref->scaleFactors();
    // Only x and y are scaled: a scale of (1,1,1) with f=3 becomes (3,3,1).
    ref->setScaleFactors(AcGeVector3d(s.x * f, s.y * f, s.z));
  }
  if (skipped) acutPrintf(L"\n%d 个块参照没有宽度或高度，未调整。", skipped);
}

CString GetProductWebSite() {
  CMapStringToString values;
  FileUtils::ReadIni(L"Product", values, SharedkitUtils::GetProductRegFileName());
  CString site;
  // Falls back to the built-in address when the key is missing or empty.
  if (values.Lookup(L"HomePage", site) && !site.IsEmpty()) return site;
  return L"https://www.kestran.com/";
}

void OpenWebSite() { InternetUtils::GotoURL(GetProductWebSite(), SW_SHOW, nullptr, nullptr); }

void CheckUpdate() {
  CUpdateXMLReader reader;
  TCHAR error[260] = L"";
  if (!reader.Init(error)) {
    // An Init failure that leaves the buffer empty ends the command without a message.
    if (error[0]) AfxMessageBox(error, MB_OK);
    return;
  }
  if (!reader.IsNeedUpdate()) {
    AfxMessageBox(L"当前已经是最新版本！", MB_OK);
    return;
  }
  auto* dlg = new CUpdateDlg(CWnd::FromHandle(adsw_acadMainWnd()));
  dlg->SetUpdateInfo(reader);
  if (!dlg->BeginUpdate()) {
    acutPrintf(L"\n创建对话框失败!");
    // The dialog is deleted here only when BeginUpdate fails.
    delete dlg;
  }
}

void PlantSchedule() {
  CGalleryQuantityReader counter;
  counter.ReadQuantities();
  std::vector<CGalleryQuantityItem> items;
  // n is the number of distinct items counted for the class and becomes the number of data rows.
  const int n = counter.GetClassQuantities(L"园林", items);
  if (n == 0) {
    acutPrintf(L"\n请先布置园林图块,再执行该命令.");
    return;
  }
  AcGePoint3d first;
  if (!AskFirstCorner(first)) return;
  CSmartTable table;
  table.m_ptLowerLeft = first;
  // One header row plus one row per item, with 12 columns to match the headers.
  table.m_nRows = n + 1;
  table.m_nCols = 12;
  static const LPCTSTR headers[] = {L"序号", L"图例",  L"中文名(学名)", L"高 m", L"胸径 cm", L"冠幅 m",
                                    L"净干高 m", L"单位", L"数量", L"土球", L"冠高 >m", L"备注"};
  CStringArray row;
  for (LPCTSTR h : headers) row.Add(h);
  table.SetRowText(0, row);
  const struct {
    int col;
    double width;
  } widths[] = {{0, 1.0 / 16}, {1, 1.0 / 16}, {2, 1.0 / 6}, {7, 1.0 / 16}, {8, 1.0 / 16}, {9, 1.0 / 16}, {11, 5.0 / 48}};
  // Columns not listed here keep the width the table gives them.
  for (const auto& w : widths) table.SetColWidth(w.col, w.width);
  for (int i = 1; i <= n; ++i) {
    const CGalleryQuantityItem& item = items[i - 1];
    // Cells are addressed column first, then row. Only the number, block picture, name and count
    // columns are filled; the rest stay empty.
    table.SetCellText(0, i, i);
    table.SetCellBlock(1, i, item.blockId);
    table.SetCellText(2, i, item.strItem);
    table.SetCellText(8, i, item.nCount);
  }
  // Nothing is drawn if the second corner isn't given.
  PlaceTable(first, table);
}

void DrawTable() {
  AcGePoint3d first;
  if (!AskFirstCorner(first)) return;
  CSmartTable table;
  table.m_ptLowerLeft = first;
  table.m_nRows = 5;
  table.m_nCols = 7;
  table.SetCellText(0, 0, L"标题栏");
  // Merges columns 0 to 6, the full width of the 7 columns, in row 0 so the title spans the table.
  table.MergeCells(0, 0, 6, 0);
  PlaceTable(first, table);
}

// These notice commands only print a line, which is why they are registered as transparent.
void MunicipalNotice() { acutPrintf(L"\nKestran-Benchset 市政统计表."); }
void InstallationNotice() { acutPrintf(L"\nKestran-Benchset 安装统计表."); }
void DecorationNotice() { acutPrintf(L"\nKestran-Benchset 装饰统计表."); }
void StructureNotice() { acutPrintf(L"\nKestran-Benchset 结构统计表."); }
void ArchitectureNotice() { acutPrintf(L"\nKestran-Benchset 建筑统计表."); }

// Each specialty command opens the same gallery manager, differing only in the specialty string
// passed to it.
void LandscapeGallery() { OpenGallery(L"园林"); }
void MunicipalGallery() { OpenGallery(L"市政"); }
void InstallationGallery() { OpenGallery(L"安装"); }
void DecorationGallery() { OpenGallery(L"装饰"); }
void StructureGallery() { OpenGallery(L"结构"); }
void ArchitectureGallery() { OpenGallery(L"建筑"); }

void ExportGallery() {
  COutputGalleryInfoDlg dlg(CWnd::FromHandle(adsw_acadMainWnd()));
  dlg.DoModal();
}

}  // namespace SharedkitCommands
