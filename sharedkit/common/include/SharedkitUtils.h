// The shared exports of Sharedkit: the suite's folders and product ini file,
// and a few helpers for the host (extents of entities, the value dialog,
// natural sorting of names).
#pragma once

#include <win/Platform.h>

#include "cad/AcDbObjectId.h"
#include "cad/AcGePoint3d.h"

namespace SharedkitUtils {

AFX_EXT_CLASS CString GetRootDir();
AFX_EXT_CLASS CString GetSysDir();
AFX_EXT_CLASS CString GetTempDir();
// ProductReg.ini in the system folder.
AFX_EXT_CLASS CString GetProductRegFileName();

// The corners of the extents of the entities. The first id of the array sets
// both corners, Z included; every later one widens X and Y only. Ids that
// cannot be opened are skipped; when the first is one of them, the corners
// given are where the widening starts. An empty array changes nothing.
AFX_EXT_CLASS void GetBoundaryPts(const AcArray<AcDbObjectId>& ids, AcGePoint3d& ptLB, AcGePoint3d& ptRT);

// Asks for a new value under the given name in the value dialog, refusing an
// empty value and one of the existing values. True with the value after OK;
// false, the value untouched, after Cancel.
AFX_EXT_CLASS bool GetNewValueByDlg(LPCTSTR lpszName, const CStringArray& arrExisting, CString& strValue);

// Lets the user select entities and a base point and writes them as a block
// drawing: the path without its ending (".dwg" is added); with bExplode the
// block references in that drawing are exploded and it is purged. The ids
// selected are put in ids. False when nothing was selected, no base point
// was given or the drawing was not written.
AFX_EXT_CLASS bool UserSelCreateBlockRecord(const CString& strPath, AcDbObjectIdArray& ids, bool bExplode);

// Opens the question-and-answer window (made on first use) on the address:
// the view navigates there unless it already shows that address (letter case
// aside), then the window is shown. True when it was visible before.
AFX_EXT_CLASS bool ShowAskBarDlgAndGotoURL(LPCTSTR lpszURL);

// Sorts the names in the suite's natural order (numbers inside names by
// value); returns how many there are.
AFX_EXT_CLASS int SortStringArray(CStringArray& arr);

// The automatic update check: starts the update thread, which reads the
// update description and, for a newer version, downloads the installer in
// the background and asks whether to install it. Called when the shared
// application is loaded.
AFX_EXT_CLASS void CreateThreadToUpdateVersion();
// Stops the update threads: each is asked to quit and waited for, at most
// 5000 ms in all; one still running then is left to finish on its own (never
// killed). Returns at once when none runs. Called first at unload.
AFX_EXT_CLASS void QuitUpdateVersionThread();

// For the dialog commands of this module: pops this module's resource handle
// pushed before the dialog was made. Not exported.
void PopResourceHandle();

}  // namespace SharedkitUtils
