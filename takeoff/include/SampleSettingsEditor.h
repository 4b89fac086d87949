// The option "设置(S)" of the sample commands: the settings dialog of the matching rules it opens.
// The dialogs register themselves here; the commands run the registered one modally and, on OK,
// read the rules again from the product ini file.
#pragma once

#include <win/Platform.h>

namespace SampleSettingsEditor {

enum Kind {
  kPointCombine,  // the point-combine rules (KTN_SG, KTN_ST)
  kLineFilter,    // the line filter (KTN_SC)
};

// Runs the dialog of the kind (parent the host's main window); true when the user chose OK and
// the rules were written back.
using Editor = bool (*)(Kind kind);

// Installs the editor (null: none; the option then changes nothing and the prompt comes again).
AFX_EXT_CLASS void Install(Editor editor);
// Runs the installed editor with the module's resources current; false without one.
AFX_EXT_CLASS bool Run(Kind kind);

}  // namespace SampleSettingsEditor
