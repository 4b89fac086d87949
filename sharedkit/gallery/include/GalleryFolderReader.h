// CGalleryFolderReader: one block gallery on disk (normally the gallery of one specialty) as
// folders and items, with the folders and items only the online gallery holds merged in, and
// the file and drawing operations of the gallery manager: folders made, renamed, deleted,
// imported and exported; items made from a selection, renamed, remade, deleted, downloaded and
// inserted as blocks. An item is a pair <name>.dwg and <name>.sld in one folder (names matched
// without regard to case); an item path is relative to the root, "\" separated, without ending.
//
// Folder paths and item names given to the operations that change files must stay below the
// root (GalleryNames::IsSafeRelativePath): anything else is refused with "名称无效！". Error
// texts go to a caller's buffer of 260 characters (none when it is null).
#pragma once

#include <win/Platform.h>

#include "cad/AcDbObjectId.h"
#include "cad/AcGeMatrix3d.h"

class AcDbDatabase;

class AFX_EXT_CLASS CGalleryFolderReader {
 public:
  CGalleryFolderReader();
  virtual ~CGalleryFolderReader();

  // true: the online system gallery is merged in; false: the user gallery.
  void SetOnline(bool bOnline) { m_bOnline = bOnline; }
  bool IsOnline() const { return m_bOnline; }
  // The root (set before Init to read a gallery folder of one's own choice).
  void SetRoot(LPCTSTR lpszRoot) { m_strRoot = lpszRoot; }
  const CString& GetRoot() const { return m_strRoot; }
  const CString& GetGalleryName() const { return m_strGallery; }

  // Sets the gallery (an empty name is the gallery named "Gallery", the install folder's
  // Gallery\ itself), makes the root when it is missing and asks the online reader to load
  // (not forced; a failure is only traced). False when no root can be had.
  bool Init(LPCTSTR lpszGallery);

  int GetClassNames(CStringArray& arrOut, bool bWithOnline);
  int GetSubClassNames(LPCTSTR lpszFolder, CStringArray& arrOut);
  int GetItemNames(LPCTSTR lpszFolder, CStringArray& arrOut);
  int GetAllItemNames(LPCTSTR lpszFolder, CStringArray& arrOut, bool bWithOnline);
  int GetFolderItemNames(LPCTSTR lpszFullFolder, CStringArray& arrOut);
  bool IsAllItemsLocal(LPCTSTR lpszFolder);

  CString GetFolderPath(LPCTSTR lpszFolder) const;
  CString GetSldFileName(LPCTSTR lpszItem, bool bWithExt) const;
  CString GetDwgFileName(LPCTSTR lpszItem, bool bWithExt) const;
  // The local slide, else the cached online slide, else the "unload" placeholder.
  CString GetShowSldFileName(LPCTSTR lpszItem, bool bWithExt) const;
  // True with the caption "双击下载" when only the cached online slide is there.
  bool IsOnlineItem(LPCTSTR lpszItem, CString& strCaption) const;
  static CString GetDownloadingSldFileName();
  static CString GetDownloadFailedSldFileName();

  bool IsDwgExist(LPCTSTR lpszItem, CString& strPath, bool bWithExt) const;
  bool IsItemExist(LPCTSTR lpszFolder, LPCTSTR lpszItem) const;
  bool IsFolderExist(LPCTSTR lpszFolder, LPCTSTR lpszName) const;

  bool CreateFolder(LPCTSTR lpszFolder, LPCTSTR lpszName, LPTSTR lpszError);
  bool RenameFolder(LPCTSTR lpszFolder, LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  // Deletes the folder with all it holds (never the root itself).
  bool DeleteFolder(LPCTSTR lpszFolder);
  // Deletes the item's drawing and slide, and nothing else: "a" never takes "a.b.dwg" along.
  bool DeleteItemFiles(LPCTSTR lpszItem, bool bToRecycleBin);
  bool DeleteItem(LPCTSTR lpszItem, LPTSTR lpszError);
  // Refused (with its message) when the target lies in the folder exported.
  bool CopyFolderTo(LPCTSTR lpszFolder, LPCTSTR lpszTarget, LPTSTR lpszError);
  // Refused when the source holds the gallery or lies in the folder it is copied into.
  bool CopyFolderFrom(LPCTSTR lpszSource, LPCTSTR lpszFolder, LPTSTR lpszError);
  bool DownloadItem(LPCTSTR lpszFolder, LPCTSTR lpszItem, LPTSTR lpszError);

  // The item's drawing read into a separate database and inserted into the working drawing as
  // the block of its gallery block name (an existing one is redefined in place).
  bool InsertBlockRecord(LPCTSTR lpszItem, AcDbObjectId& blockId);
  // The new reference's id in *pRefId when asked for.
  bool InsertBlockReference(LPCTSTR lpszItem, const AcGeMatrix3d& xform, AcDbDatabase* pDb = nullptr,
                            AcDbObjectId* pRefId = nullptr);

  bool CreateItemFromSelection(LPCTSTR lpszFolder, LPCTSTR lpszItem, LPTSTR lpszError);
  bool RenameItem(LPCTSTR lpszFolder, LPCTSTR lpszOldItem, LPCTSTR lpszNewItem, LPTSTR lpszError);
  bool RecreateItemFromSelection(LPCTSTR lpszFolder, LPCTSTR lpszItem, LPTSTR lpszError);

 private:
  void ListItems(const CString& strBase, const CString& strPrefix, CStringArray& arrOut);

  bool m_bOnline = true;
  CString m_strRoot;
  CString m_strGallery;
};
