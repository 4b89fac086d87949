/*
 * Helpers over integer arrays using linear search.
 */
#include "ArrayUtils.h"

namespace ArrayUtils {

bool IsIntInArray(int n, const CArray<int, int>& arr) {
  for (INT_PTR i = 0; i < arr.GetSize(); ++i)
    if (arr[i] == n) return true;
  return false;
}

// Gives the first value from nStart upward that is not in the array. For example, start 3 with {3,
// 4, 6} gives 5.
int CalcNewInt(int nStart, const CArray<int, int>& arr) {
  int n = nStart;
  while (IsIntInArray(n, arr)) ++n;
  return n;
}

}  // namespace ArrayUtils
