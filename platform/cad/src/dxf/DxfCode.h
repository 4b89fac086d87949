#pragma once
// Group codes of DXF by what they hold. A point's y and z follow its x at +10 and +20; the
// codes a single kind gives its own meaning are named beside that kind's reader and writer.
namespace DxfCode {

enum : int {
  kStart = 0,  // a record's type, or a section's marker
  kText = 1,
  kName = 2,
  kText2 = 3,
  kHandle = 5,
  kLinetype = 6,
  kTextStyle = 7,
  kLayer = 8,
  kVariable = 9,  // a header variable's name
  kPoint = 10,
  kPoint2 = 11,
  kPoint3 = 12,
  kPoint4 = 13,
  kElevation = 38,
  kThickness = 39,
  kLinetypeScale = 48,
  kAngle = 50,
  kAngle2 = 51,
  kInvisible = 60,
  kColor = 62,
  kEntitiesFollow = 66,
  kPaperSpace = 67,
  kFlags = 70,
  kSubclass = 100,
  kGroup = 102,  // "{NAME" opens an application's group, "}" closes it
  kDimStyleHandle = 105,
  kNormal = 210,
  kSoftPointer = 330,
  kSoftOwner = 350,
  kHardOwner = 360,
  kLineWeight = 370,
  kPlotStyle = 390,
  kXDataApp = 1001,  // extended data runs from here to the record's end
  kXDataFirst = 1000,
  kXDataLast = 1071,
};

// Offsets of a point's y and z from its x.
constexpr int kY = 10;
constexpr int kZ = 20;

}  // namespace DxfCode
