// Single-line texts for the suite's drawing commands, text measuring, the current text and
// dimension styles, and the module's drawing settings (drawing scale, text height, text width
// factor). Host main thread only.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbEntities.h"
#include "cad/AcGePoint2d.h"
#include "cad/AcGePoint3d.h"

namespace DrawUtils {

// Where the insertion point sits on the text: three rows (top, middle, bottom) by three columns
// (left, centre, right). The point is both the text's position and its alignment point. Any other
// value places the text bottom centre.
enum TextMode {
  kTopLeft = 0,
  kTopCenter = 1,
  kTopRight = 2,
  kMiddleLeft = 3,
  kMiddleCenter = 4,
  kMiddleRight = 5,
  kBottomLeft = 6,
  kBottomCenter = 7,
  kBottomRight = 8,
};

// The module's drawing settings. The setters keep the value as given and answer true. The width
// factor is only kept here: texts take theirs from their text style.
AFX_EXT_CLASS int GetDrawingScale();
AFX_EXT_CLASS bool SetDrawingScale(int scale);
AFX_EXT_CLASS double GetTextHeight();
AFX_EXT_CLASS bool SetTextHeight(double height);
AFX_EXT_CLASS double GetTextWidthFactor();
AFX_EXT_CLASS bool SetTextWidthFactor(double factor);

// A new text that belongs to no database (the caller appends or deletes it), on the XY plane at the
// point (Z dropped), in the current text style or the given one, on the given layer when one is
// named. Null for no text or a height that is not a positive number. The short forms take the
// height drawing scale x text height / 1000 and no rotation, layer or style; numbers are written
// with six decimals ("%f").
AFX_EXT_CLASS AcDbText* CreateText(LPCTSTR text, const AcGePoint2d& pt, double height, TextMode mode, double rotation,
                                   LPCTSTR layer, AcDbObjectId styleId);
AFX_EXT_CLASS AcDbText* CreateText(LPCTSTR text, const AcGePoint2d& pt, TextMode mode);
AFX_EXT_CLASS AcDbText* CreateText(LPCTSTR text, const AcGePoint3d& pt, double height, TextMode mode, double rotation,
                                   LPCTSTR layer, AcDbObjectId styleId);
AFX_EXT_CLASS AcDbText* CreateText(LPCTSTR text, const AcGePoint3d& pt, TextMode mode);
AFX_EXT_CLASS AcDbText* CreateText(double number, const AcGePoint2d& pt, double height, TextMode mode, double rotation,
                                   LPCTSTR layer, AcDbObjectId styleId);
AFX_EXT_CLASS AcDbText* CreateText(double number, const AcGePoint2d& pt, TextMode mode);
AFX_EXT_CLASS AcDbText* CreateText(double number, const AcGePoint3d& pt, double height, TextMode mode, double rotation,
                                   LPCTSTR layer, AcDbObjectId styleId);
AFX_EXT_CLASS AcDbText* CreateText(double number, const AcGePoint3d& pt, TextMode mode);

// The same texts appended to the model space of the working database and closed: the new text's
// id, or a null id when no text was made or it could not be appended.
AFX_EXT_CLASS AcDbObjectId Text(LPCTSTR text, const AcGePoint2d& pt, double height, TextMode mode, double rotation,
                                LPCTSTR layer, AcDbObjectId styleId);
AFX_EXT_CLASS AcDbObjectId Text(LPCTSTR text, const AcGePoint2d& pt, TextMode mode);
AFX_EXT_CLASS AcDbObjectId Text(LPCTSTR text, const AcGePoint3d& pt, double height, TextMode mode, double rotation,
                                LPCTSTR layer, AcDbObjectId styleId);
AFX_EXT_CLASS AcDbObjectId Text(LPCTSTR text, const AcGePoint3d& pt, TextMode mode);
AFX_EXT_CLASS AcDbObjectId Text(double number, const AcGePoint2d& pt, double height, TextMode mode, double rotation,
                                LPCTSTR layer, AcDbObjectId styleId);
AFX_EXT_CLASS AcDbObjectId Text(double number, const AcGePoint2d& pt, TextMode mode);
AFX_EXT_CLASS AcDbObjectId Text(double number, const AcGePoint3d& pt, double height, TextMode mode, double rotation,
                                LPCTSTR layer, AcDbObjectId styleId);
AFX_EXT_CLASS AcDbObjectId Text(double number, const AcGePoint3d& pt, TextMode mode);

// The width of the text's box as the host draws it, asked of the host with the text, the style
// (when named), the height and the width factor (when not zero); texts and names of any length.
// False, with width unchanged, when the host cannot measure it.
AFX_EXT_CLASS bool GetTextWidth(LPCTSTR text, double height, double& width, LPCTSTR style, double widthFactor);

// The styles named by the variables TEXTSTYLE and DIMSTYLE in the working database; a null id when
// there is no such table or record.
AFX_EXT_CLASS AcDbObjectId GetCurTextStyleId();
AFX_EXT_CLASS AcDbObjectId GetCurDimStyleId();

}  // namespace DrawUtils
