// Resource ids of the take-off module: dialog templates, controls and icons.
#pragma once

// Dialog templates.
#define IDD_PICKUP_QUANTITY 104
// Dialog template ids share numbers with control and icon ids (109 is also IDC_CB_OPERATOR).
// Templates and icons are looked up by resource type and controls within their dialog, so equal
// numbers across these groups do not meet.
#define IDD_DEFINE_ELEV 109

// Controls of the take-off assistant panel.
#define IDC_BTN_LG 100
// Every control id of the assistant panel differs from the others; a new control needs a number
// not yet taken in this list.
#define IDC_BTN_XG 101
#define IDC_BTN_SG 102
#define IDC_BTN_LC 103
#define IDC_BTN_XC 104
#define IDC_BTN_SC 105
#define IDC_BTN_LM 106
#define IDC_BTN_XM 107
#define IDC_BTN_SM 108
#define IDC_CB_OPERATOR 109
#define IDC_ED_FORMULA 110
#define IDC_ED_RESULT 112
#define IDC_BTN_ADD_TO_TABLE 113
#define IDC_BTN_LAYER_ON_ALL 116
#define IDC_BTN_LAYER_OFF 117
#define IDC_BTN_LAYER_ISOLATE 118
#define IDC_CB_COMP_NAME 121
#define IDC_ED_CATALOG 123
#define IDC_BTN_CATALOG 124
#define IDC_BTN_CATALOG_PIN 125
#define IDC_BTN_CLEAR 126
#define IDC_BTN_LR 132
#define IDC_BTN_LAYER_SELECT 133
#define IDC_BTN_ST 134
#define IDC_BTN_DEFINE 135
#define IDC_BTN_CHECK 136
#define IDC_CB_MULTIPLIER 143
#define IDC_RB_METER 144
#define IDC_RB_MILLIMETER 145
#define IDC_CB_PRECISION 146
// IDC_BTN_LS comes after 146 out of numeric order, and 153 belongs to the elevation panel's box, a
// control of another dialog.
#define IDC_BTN_LS 154

// Controls of the elevation panel.
#define IDC_CB_ELEVATION 153

// Icons.
#define IDI_SELECT_BLOCKS 106
// Icons form their own resource type, so 106 to 108 here do not clash with the panel buttons of
// the same numbers.
#define IDI_ADD_TO_TABLE 107
#define IDI_LAYER_OFF 108
#define IDI_SELECT_AREA 110
#define IDI_SAMPLE_CURVES 111
#define IDI_SAMPLE_BLOCKS 112
#define IDI_LAYER_ON_ALL 113
#define IDI_POLYGON_AREA 114
#define IDI_HORIZONTAL_LINE 115
#define IDI_POINT_COUNT 116
#define IDI_INNER_POINT_AREA 117
#define IDI_SELECT_CURVES 118
#define IDI_CLEAR 123
#define IDI_LAYER_ISOLATE 126
#define IDI_CATALOG_PINNED 127
#define IDI_CATALOG_HIDDEN 131
#define IDI_RECTANGLE_AREA 133
#define IDI_LAYER_SELECT 134
#define IDI_SAMPLE_TEXTS 135
#define IDI_CHECK 140
#define IDI_DEFINE 143
#define IDI_VERTICAL_LINE 146
