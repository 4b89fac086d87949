// One cell of an entity table: a text, or a block shown in the cell.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbObjectId.h"

class AFX_EXT_CLASS CSmartTableCell {
 public:
  // An empty text cell.
  CSmartTableCell() = default;
  explicit CSmartTableCell(LPCTSTR text) : m_strText(text ? text : _T("")) {}
  explicit CSmartTableCell(AcDbObjectId blockId) : m_bBlock(true), m_blockId(blockId) {}
  virtual ~CSmartTableCell() = default;

  const CString& GetText() const { return m_strText; }
  bool IsBlock() const { return m_bBlock; }
  AcDbObjectId GetBlockId() const { return m_blockId; }

 private:
  CString m_strText;
  bool m_bBlock = false;
  AcDbObjectId m_blockId;
};
