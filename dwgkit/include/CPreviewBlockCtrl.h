// A static control of a dialog that shows a block, a set of entities, a drawing file or a whole
// drawing through the host's graphics system. The mouse wheel zooms, a middle-button drag pans,
// a left-button drag orbits (when the Init call allowed it), and a right click tells the parent
// window (WM_PREVIEW_RCLICK, both parameters 0).
//
// The control deletes only a database it made or was given; the database of a document is never
// taken: the control shows a copy of its model space. A block shown from a drawing stays in that
// drawing and is let go when it is erased or the drawing ends.
#pragma once

#include <win/Platform.h>
#include <ui/Static.h>

#include "cad/AcDbExtents.h"
#include "cad/AcDbObjectId.h"
#include "cad/AcadErrors.h"

class AcDbDatabase;
class AcGsDevice;
class AcGsModel;
class AcGsView;

// Sent to the parent window on a right click.
#define WM_PREVIEW_RCLICK (WM_USER + 222)

class AFX_EXT_CLASS CPreviewBlockCtrl : public CStatic {
 public:
  // The cursors of the library module.
  enum { kNormalCursorId = 103, kOrbitCursorId = 104, kPanCursorId = 105 };

  CPreviewBlockCtrl();
  ~CPreviewBlockCtrl() override;

  // Copies of the entities in a drawing of the control's own. 0 when its model space cannot be opened.
  int Init(const AcDbObjectIdArray& ids, bool orbitAllowed = true);
  // A block definition, shown from the drawing it belongs to. 0 when it does not open.
  int Init(const AcDbObjectId& blockId, bool orbitAllowed = true);
  // A drawing file, read into a drawing of the control's own (an empty one when it cannot be read).
  int Init(const wchar_t* fileName, bool orbitAllowed = true);
  // The model space of a drawing the control takes as its own (a new one for null). A document's
  // drawing is not taken: its model space is copied. 0 when the block table or model space
  // cannot be opened.
  int Init(AcDbDatabase* db, bool orbitAllowed = true);
  // Lets go of everything shown and deletes the control's own drawing.
  void Clear();
  void EnableUserInput(bool enable) { m_bUserInput = enable; }
  // Fits the view to the extents of what is shown.
  void ZoomE();

  // What the control holds, for its parent and tests.
  AcGsView* View() const { return m_pView; }
  AcGsDevice* Device() const { return m_pDevice; }
  AcDbDatabase* Database() const { return m_pDb; }
  const AcDbExtents& Extents() const { return m_extents; }
  bool IsPanning() const { return m_bPanning; }
  bool IsOrbiting() const { return m_bOrbiting; }

 protected:
  static bool GetActiveViewPortInfo(double& height, double& width, AcGePoint3d& target, AcGeVector3d& viewDir,
                                    double& twist, bool useViewCenter);
  static Acad::ErrorStatus GetEntExtents(const AcDbObjectId& id, AcDbExtents& extents);
  static void GetEntExtents(const AcDbObjectIdArray& ids, AcDbExtents& extents);
  static void GetAllEnt(const AcDbObjectId& blockId, AcDbObjectIdArray& ids);
  static void Mid(const AcGePoint3d& a, const AcGePoint3d& b, AcGePoint3d& mid);

  bool InitGS(HINSTANCE module);
  int InitInner(AcDbDatabase* db);

  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMButtonDown(UINT flags, CPoint point) override;
  void OnMButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  LRESULT OnNcHitTest(CPoint point) override;
  void OnSetFocus(CWnd* oldWnd) override;

 private:
  void Orbit(CPoint point);
  void Pan(CPoint point);
  void ShowModelSpace(AcDbDatabase* db);

  AcDbExtents m_extents;
  HCURSOR m_hPanCursor = nullptr;
  HCURSOR m_hCursor = nullptr;
  HCURSOR m_hOrbitCursor = nullptr;
  AcGsView* m_pView = nullptr;
  AcGsDevice* m_pDevice = nullptr;
  AcGsModel* m_pModel = nullptr;
  bool m_bPanning = false;
  bool m_bOrbiting = false;
  AcDbDatabase* m_pDb = nullptr;
  int m_nLastX = 0, m_nLastY = 0;
  bool m_bOrbitAllowed = true;
  bool m_bUserInput = true;
};
