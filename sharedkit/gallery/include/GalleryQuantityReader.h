// CGalleryQuantityReader: counts the gallery blocks that stand in a drawing's model space, per
// block definition (blocks named by GalleryNames::GetGalleryBlockName), and gives the entries of
// one gallery class in the natural order of their items.
#pragma once

#include <win/Platform.h>

#include <map>
#include <vector>

#include "GalleryQuantityItem.h"

class AcDbDatabase;

class AFX_EXT_CLASS CGalleryQuantityReader {
 public:
  // Null: the host's working database.
  explicit CGalleryQuantityReader(AcDbDatabase* pDb = nullptr);
  virtual ~CGalleryQuantityReader() {}
  // Empties the counts and counts again. True.
  bool ReadQuantities();
  // The entries whose class is the given one (letter case aside), sorted by item.
  int GetClassQuantities(LPCTSTR lpszClass, std::vector<CGalleryQuantityItem>& items) const;

 private:
  AcDbDatabase* m_pDb;
  std::map<AcDbObjectId, CGalleryQuantityItem> m_items;
};
