// One cell of a worksheet: its value and its format.
#pragma once

#include <optional>
#include <string>

#include <win/Platform.h>

namespace office {
struct CellBorder {
  int lineStyle = -4142;  // none
  COLORREF color = 0;

  bool operator==(const CellBorder&) const = default;
};

struct CellFormat {
  // The four edges of the cell, indexed by Edge.
  enum Edge { Left, Top, Bottom, Right, EdgeCount };

  std::wstring numberFormat = L"General";
  int horizontalAlignment = 1;    // general
  int verticalAlignment = -4107;  // bottom
  int orientation = -4128;        // horizontal
  std::optional<std::wstring> fontName;
  std::optional<double> fontSize;
  std::optional<COLORREF> fontColor;
  std::optional<COLORREF> interiorColor;
  CellBorder borders[EdgeCount];

  bool operator==(const CellFormat&) const = default;
  bool IsDefault() const { return *this == CellFormat(); }
};

struct Cell {
  enum Kind { Empty, Text, Number };

  Kind kind = Empty;
  std::wstring text;
  double number = 0.0;
  CellFormat format;

  bool IsBlank() const { return kind == Empty && format.IsDefault(); }
};
}  // namespace office
