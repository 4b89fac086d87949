// Values of the UG-style grid (CUGCtrl): answers, sections, alignments, the
// built-in cell types with their extended styles, and what the cell types tell
// the grid's owner through OnCellTypeNotify.
#pragma once

// Answers of the grid's functions.
#define UG_SUCCESS 0
#define UG_ERROR 1

// Where a cell lies.
#define UG_GRID 1
#define UG_TOPHEADING 2
#define UG_SIDEHEADING 3
#define UG_CORNERBUTTON 4

// Text alignment of a cell (one horizontal and one vertical value combined).
#define UG_ALIGNLEFT 1
#define UG_ALIGNRIGHT 2
#define UG_ALIGNCENTER 4
#define UG_ALIGNTOP 8
#define UG_ALIGNBOTTOM 16
#define UG_ALIGNVCENTER 32

// The current cell shows: 1 a focus frame, 2 the highlight colours, 3 both.
#define UG_CELLMODE_FOCUS 1
#define UG_CELLMODE_HIGHLIGHT 2

// The built-in cell types (their indexes); AddCellType gives the next ones.
#define UGCT_NORMAL 0
#define UGCT_DROPLIST 1
#define UGCT_CHECKBOX 2

// Extended styles.
#define UGCT_NORMALELLIPSIS 4        // an ellipsis cell shows its button
#define UGCT_CHECKBOXCHECKMARK 4096  // a check box shows a tick rather than a cross

// What cell types tell OnCellTypeNotify (msg) and what they pass (param).
#define UGCT_DROPLISTSTART 50         // the list is about to open; FALSE keeps it shut
#define UGCT_DROPLISTSELECT 51        // param: the CString* chosen; FALSE refuses it
#define UGCT_CHECKBOXSET 60           // param: the new state (0 or 1); FALSE refuses it
#define UGCT_ELLIPSISBUTTONCLICK 100  // the ellipsis button was clicked

// The size of a drop-list arrow, an ellipsis button and a check box.
#define UG_BUTTONWIDTH 16
#define UG_CHECKBOXSIZE 13
