#pragma once
// What an answer typed at a prompt means as a value: a number, a point (absolute, relative to the
// last point, polar) or a colour. Non-finite numbers (nan, inf, numbers beyond the range of a
// double) are no numbers here, so they never reach a drawing.
#include "cad/CadApi.h"
#include <string>
#include "cad/AcGePoint3d.h"

struct CadAnswer;

namespace CadInputValue {
// A decimal number: optional sign, digits with an optional point, an optional exponent
// ("12", "-0.5", ".5", "1e3"). False for anything else and for a value that is not finite.
KTN_CAD_API bool parseReal(const std::wstring& text, double& out);
// A number answered at a prompt: typed (as parseReal reads it) or handed over by acedCommand as a
// real or an integer; never a non-finite one.
KTN_CAD_API bool answerNumber(const CadAnswer& answer, double& out);
// A point as users type it, angles in degrees counterclockwise from the X axis:
//   "x,y" or "x,y,z"        absolute
//   "@dx,dy[,dz]"           relative to the last point; "@" alone is the last point
//   "dist<angle"            polar from the origin
//   "@dist<angle"           polar from the last point (keeping its z)
KTN_CAD_API bool parsePoint(const std::wstring& text, const AcGePoint3d& lastPoint, AcGePoint3d& out);
// A colour index: 1 to 255, 0 for BYBLOCK, 256 for BYLAYER, or a colour's name in English or
// Chinese without regard to case ("red"/"红" 1, yellow 2, green 3, cyan 4, blue 5, magenta 6,
// white 7, "bylayer"/"随层", "byblock"/"随块"). False for anything else.
KTN_CAD_API bool parseColor(const std::wstring& text, int& index);
// The name of a standard colour index ("红" for 1, "随层" for 256); empty for the others.
KTN_CAD_API std::wstring colorName(int index);
}  // namespace CadInputValue
