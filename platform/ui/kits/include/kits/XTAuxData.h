// CXTAuxData: what the toolkit's controls share: the font they draw with.
#pragma once
#include "KitsApi.h"

#include <ui/Afxwin.h>

class KTN_UI_KITS_API CXTAuxData {
 public:
  CXTAuxData();
  CXTAuxData(const CXTAuxData&) = delete;
  CXTAuxData& operator=(const CXTAuxData&) = delete;

  CFont font;  // the toolkit's default font
};

// The one instance of the process.
KTN_UI_KITS_API CXTAuxData& XTAuxData();
