// CSafeProbe: a safe singleton class of a library of its own, asked for by the
// two modules of the safe singleton test.
#pragma once

#include "SafeSingleton.h"

#include <win/Types.h>

class AFX_EXT_CLASS CSafeProbe : public CSafeSingleton<CSafeProbe> {
 public:
  CSafeProbe();
  virtual ~CSafeProbe();

  // How many instances this process made so far.
  static int MadeCount();
  // Counts the instances deleted from now on in *deleted.
  static void WatchDeletes(int* deleted);
};

extern template class CSafeSingleton<CSafeProbe>;
