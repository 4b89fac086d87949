#pragma once
// An entity of a kind this host has no class for, as a drawing file held it: its common
// properties are the host's, everything else is kept (keptGroups) and written back unchanged.
#include "CadApi.h"
#include "AcDbEntity.h"

class KTN_CAD_API AcDbProxyEntity : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbProxyEntity)
  ACDB_DUPLICATE(AcDbProxyEntity)
  // The record's name in the file ("3DSOLID", "MLINE"...).
  std::wstring originalDxfName() const;
  // The box of the graphics the drawing kept for the entity (its extents as given there, else
  // what its circles, arcs and polylines cover); eInvalidExtents without graphics to read.
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kDrawn; }
  KeptBox keptBox() const override { return KeptBox::kOther; }
};
