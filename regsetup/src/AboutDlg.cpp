/*
 * Builds the about box on the IDD_ABOUTBOX template once the program's resources are registered.
 */
#include "AboutDlg.h"

#include "RegsetupDlg.h"
#include "RegsetupResource.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) { CRegsetupDlg::RegisterResources(); }
