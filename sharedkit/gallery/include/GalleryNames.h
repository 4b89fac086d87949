// Names of the block gallery: where a gallery lives on disk, where the slides of the online
// galleries are cached, the names of blocks inserted from a gallery, and the test every name
// that comes from outside (a gallery's XML, the user) passes before it becomes part of a path.
#pragma once

#include <win/Platform.h>

namespace GalleryNames {

// The prefix of every block inserted from a gallery.
AFX_EXT_CLASS extern const TCHAR kBlockPrefix[];

// <install folder>Gallery\<gallery name>\ (nothing appended for an empty name); empty when no
// install folder is registered.
AFX_EXT_CLASS CString GetGalleryRoot(LPCTSTR lpszGallery);
// KTN$BENCHSET$<gallery>$<item path>, every "\" of it a "$".
AFX_EXT_CLASS CString GetGalleryBlockName(LPCTSTR lpszGallery, LPCTSTR lpszItem);
// The name begins with the prefix (letter case counts).
AFX_EXT_CLASS bool IsGalleryBlockName(LPCTSTR lpszName);
// The text between the prefix (and any further "$") and the next "$".
AFX_EXT_CLASS bool GetGalleryBlockClass(LPCTSTR lpszName, CString& strClass);
// The text after the last "$" that follows the prefix; false when there is none or it is empty.
AFX_EXT_CLASS bool GetGalleryBlockItem(LPCTSTR lpszName, CString& strItem);
// <temp folder>Gallery\Sys\ or <temp folder>Gallery\User\.
AFX_EXT_CLASS CString GetGalleryCacheDir(bool bSys);
// The cached slide of an online item: cache folder + gallery + "\" + item (+ ".sld"). Empty when
// the gallery or the item is not a name that stays below the cache folder.
AFX_EXT_CLASS CString GetGalleryCacheFileName(bool bSys, LPCTSTR lpszGallery, LPCTSTR lpszItem, bool bWithExt);

// A relative path that stays below its root: not empty, no piece empty, "." or "..", no piece
// with a drive (":"), no control character, no leading separator. "\" and "/" both separate.
AFX_EXT_CLASS bool IsSafeRelativePath(LPCTSTR lpszPath);
// One piece of such a path: a safe relative path without separators.
AFX_EXT_CLASS bool IsSafeName(LPCTSTR lpszName);

}  // namespace GalleryNames
