// Integer arrays.
#pragma once

#include <win/Platform.h>

namespace ArrayUtils {

AFX_EXT_CLASS bool IsIntInArray(int n, const CArray<int, int>& arr);
// The first value from nStart upwards that the array does not hold.
AFX_EXT_CLASS int CalcNewInt(int nStart, const CArray<int, int>& arr);

}  // namespace ArrayUtils
