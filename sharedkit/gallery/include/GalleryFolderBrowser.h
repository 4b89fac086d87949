// The shell's folder browser as the gallery's dialogs ask for a folder: file-system folders
// only, a title above the tree, and the folder already given selected when it opens (or the
// nearest one above it that still exists).
#pragma once

#include <win/Platform.h>

class CWnd;

namespace GalleryFolderBrowser {

// True, with the chosen folder in strFolder, when a folder was chosen; false (strFolder as it
// was) when the browser was cancelled or its path could not be read.
AFX_EXT_CLASS bool Browse(CWnd* pOwner, LPCTSTR lpszTitle, CString& strFolder);

}  // namespace GalleryFolderBrowser
