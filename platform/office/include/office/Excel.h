// The constants of the spreadsheet application's automation interface that the
// suite passes or reads.
#pragma once

namespace Excel {
enum XlHAlign {
  xlHAlignGeneral = 1,
  xlHAlignFill = 5,
  xlHAlignJustify = -4130,
  xlHAlignCenterAcrossSelection = 7,
  xlHAlignDistributed = -4117,
  xlHAlignCenter = -4108,
  xlHAlignLeft = -4131,
  xlHAlignRight = -4152,
};

enum XlVAlign {
  xlVAlignBottom = -4107,
  xlVAlignCenter = -4108,
  xlVAlignDistributed = -4117,
  xlVAlignJustify = -4130,
  xlVAlignTop = -4160,
};

enum XlOrientation {
  xlHorizontal = -4128,
  xlVertical = -4166,
  xlUpward = -4171,
  xlDownward = -4170,
};

enum XlLineStyle {
  xlContinuous = 1,
  xlDashDot = 4,
  xlDashDotDot = 5,
  xlSlantDashDot = 13,
  xlDash = -4115,
  xlDot = -4118,
  xlDouble = -4119,
  xlLineStyleNone = -4142,
};

enum XlBordersIndex {
  xlEdgeLeft = 7,
  xlEdgeTop = 8,
  xlEdgeBottom = 9,
  xlEdgeRight = 10,
  xlInsideVertical = 11,
  xlInsideHorizontal = 12,
};

enum XlPasteType {
  xlPasteAll = -4104,
  xlPasteValues = -4163,
  xlPasteFormats = -4122,
};

enum XlPasteSpecialOperation {
  xlPasteSpecialOperationNone = -4142,
};

enum XlFileFormat {
  xlWorkbookNormal = -4143,
  xlOpenXMLWorkbook = 51,
  xlWorkbookDefault = 51,
};

enum XlPaperSize {
  xlPaperA3 = 8,
  xlPaperA4 = 9,
};

enum XlPageOrientation {
  xlPortrait = 1,
  xlLandscape = 2,
};

enum XlSaveAsAccessMode {
  xlNoChange = 1,
  xlShared = 2,
  xlExclusive = 3,
};

enum XlDeleteShiftDirection {
  xlShiftUp = -4162,
  xlShiftToLeft = -4159,
};
}  // namespace Excel
