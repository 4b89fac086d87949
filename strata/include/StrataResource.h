// The resource ids of the layer tools.
#pragma once

#define IDS_PROJNAME 100

// The layer merge dialog.
#define IDD_MERGE_LAYER 103
#define IDC_TARGET_LAYER 101
#define IDC_PICK_TARGET 102
#define IDC_PICK_LAYERS 103
#define IDC_LAYER_LIST 109

// The one-key layering dialog and its page.
#define IDD_LAYER_RESET 106
#define IDC_PAGE_PLACE 1000
#define IDR_LAYER_RESET_PAGE 109
