/*
 * Dimension style record holding three doubles behind plain getters and setters.
 */
#pragma once
// A dimension style (the variables the suite reads).
#include "CadApi.h"
#include "AcDbSymbolTableRecord.h"

class KTN_CAD_API AcDbDimStyleTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDimStyleTableRecord)
  ACDB_DUPLICATE(AcDbDimStyleTableRecord)
  double dimscale() const { return m_scale; }
  void setDimscale(double v) { m_scale = v; }
  double dimtxt() const { return m_txt; }
  void setDimtxt(double v) { m_txt = v; }
  double dimasz() const { return m_asz; }
  void setDimasz(double v) { m_asz = v; }

 private:
  // Defaults: dimscale 1, dimtxt and dimasz 2.5; the inline setters store any value unchecked,
  // zero or negative included.
  double m_scale = 1, m_txt = 2.5, m_asz = 2.5;
};
