// The option "设置(S)" of the sample commands: the settings dialog of the matching rules it opens.
// The commands run the dialog of the rules modally and, on OK, read the rules again from the
// product ini file. An installed editor takes the dialogs' place (scripted tests).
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

// Installs an editor in place of the dialogs (null: the dialogs again).
AFX_EXT_CLASS void Install(Editor editor);
// Runs the installed editor with the module's resources current, else the dialog of the kind.
AFX_EXT_CLASS bool Run(Kind kind);

}  // namespace SampleSettingsEditor
