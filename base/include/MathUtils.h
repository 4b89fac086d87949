// The suite's tolerance for real numbers, rounding and angle ranges.
#pragma once

#include <win/Platform.h>

namespace MathUtils {

AFX_EXT_CLASS void SetDoubleEQ(double dTol);
AFX_EXT_CLASS double GetDoubleEQ();
// |a - b| < tolerance; a negative tolerance means the global one.
AFX_EXT_CLASS bool IsDoubleEQ(double a, double b, double dTol = -1);
// |x| <= the global tolerance.
AFX_EXT_CLASS bool IsZero(double x);
AFX_EXT_CLASS int AS_INT(double x);
// Into [0, pi).
AFX_EXT_CLASS double TransAngleInPI(double dAngle);
// Unchanged inside [-2 pi, 2 pi], otherwise into [0, 2 pi).
AFX_EXT_CLASS double TransAngleIn2PI(double dAngle);

}  // namespace MathUtils
