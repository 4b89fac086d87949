#pragma once
// One answer to a prompt: typed text, or a value handed over by acedCommand.
#include "cad/CadApi.h"
#include <string>
#include "cad/AdsCodes.h"

struct KTN_CAD_API CadAnswer {
  enum Kind { Text, Point, Real, Int, Name, Picks, Pause, Cancel, End } kind = Text;
  std::wstring text;
  double pt[3] = {0, 0, 0};
  double real = 0;
  long long integer = 0;
  Adesk::LongPtr name[2] = {0, 0};

  // The prompt was cancelled, or the input ended.
  bool cancelled() const { return kind == Cancel || kind == End; }
};
