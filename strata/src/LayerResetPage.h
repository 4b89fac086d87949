// The one-key layering page: the three layer names and colour swatches, and the buttons that call
// back into the view through the page's external object.
#pragma once

namespace LayerResetPage {

// The page's HTML (UTF-8).
const char* Html();

}  // namespace LayerResetPage
