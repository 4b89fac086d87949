// The enumerations of take-off's component catalogue.
#pragma once

namespace KTN {

// A component type of take-off. -1 stands for none.
enum CompType {
  CompTypeNone = -1,
  CompTypePoint = 0,
  CompTypeLine = 1,
  CompTypeArea = 2,
  CompTypeAll = 3,
};

// The length unit of the component catalogue. A catalogue may name a unit not
// listed here: every int is a value of the type.
enum UnitType : int {
  UnitMeter = 0,
  UnitMillimeter = 1,
};

}  // namespace KTN
