// CSharedProbe: a singleton class of a library of its own, asked for by the
// two modules of the singleton test.
#pragma once

#include "Singleton.h"

#include <win/Types.h>

class AFX_EXT_CLASS CSharedProbe : public CSingleton<CSharedProbe> {
 public:
  CSharedProbe();
  virtual ~CSharedProbe();

  // How many instances this process made so far.
  static int MadeCount();
};

extern template class CSingleton<CSharedProbe>;
