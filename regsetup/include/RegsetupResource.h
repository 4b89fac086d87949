#pragma once
// The ids of the registration program's resources.
#define IDM_ABOUTBOX 0x0010
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_REGSETUP_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_PRODUCT_LIST 1000
#define IDC_CHECK_ONE 1001
#define IDC_UNCHECK_ONE 1002
#define IDC_CHECK_ALL 1003
#define IDC_UNCHECK_ALL 1004
#define IDC_INVERT_ONE 1005
