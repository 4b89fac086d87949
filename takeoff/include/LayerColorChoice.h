// A component layer colour chosen in the host's colour dialog (no "随层" or "随块": a layer has a
// colour of its own), as the take-off's colour lists ask for it.
#pragma once

namespace LayerColorChoice {

// Opens the host's colour dialog on the colour with the module's resources; true with the new
// colour (1 to 255) when the user chose one other than the colour.
bool Choose(int nColor, int& nChosen);

}  // namespace LayerColorChoice
