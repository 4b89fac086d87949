/*
 * Resolves an icon name inside the top toolbar's image folder, or returns empty when the name is
 * unsafe.
 */
#include "SideToolbarNode.h"

#include "CatalogUtils.h"
#include "TopToolbarData.h"

CString CSideToolbarNode::GetIconFile() const {
  if (!CatalogUtils::IsSafeRelativeName(m_strIcon)) return CString();
  return CTopToolbarData::GetSingleton().GetImagePath() + m_strIcon;
}
