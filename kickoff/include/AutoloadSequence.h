#pragma once
// The load sequence of the start-up loader, on the host's main thread:
//  1. the install folder from the suite's uninstall entry; without one nothing is loaded;
//  2. the support path read through the host's automation interface; the suite's folders sys<NN>,
//     SysDll and sys of the install folder (those that exist) put in front when missing, the
//     user's own path kept as it is, and written back only when something was added;
//  3. the start file sys\autoload.lsp loaded and its command ktn_initmenu run: in every session
//     (the first run of the sequence after Kickoff is loaded) and again whenever the path had to
//     be changed, so that a profile that already holds the folders still gets its menus;
//  4. the suite's seven applications loaded by full path from the install folder (the first of
//     sys<NN>, SysDll and sys that holds the file), never searched for along the path; one that is
//     not there is reported and the others are still loaded;
//  5. KTNMenu_Show handed to the command line.
// Every failure is printed on the host's command line.
#include <win/Platform.h>

#include <functional>
#include <vector>

#include "KickoffApi.h"

class KICKOFF_API CAutoloadSequence {
 public:
  // The host release this build of the loader is for: the registration program points that
  // release's products at sys<NN>\Kickoff.arx, and the loader puts sys<NN> on the path.
  static constexpr int kHostRelease = 17;
  // The suite's applications in load order: Dwgkit first, the others link against it.
  static const std::vector<CString>& ModuleNames();

  static CAutoloadSequence& Instance();
  // The state of a fresh load of the module.
  void Reset();

  // Runs the sequence; true when KTNMenu_Show was handed to the host.
  bool DoAutoload();

  // Whether the end of "COMMANDLINE" has run the sequence since the module was loaded.
  bool RanAtStart() const { return m_ranAtStart; }
  void SetRanAtStart() { m_ranAtStart = true; }

  // The suite's folders of an install folder, in the order they are put on the path.
  static std::vector<CString> SuiteFolders(const CString& installFolder);

 private:
  bool RunStartFile(const CString& installFolder);
  void LoadApplications(const CString& installFolder);

  bool m_ranAtStart = false;
  bool m_startFileRun = false;  // autoload.lsp loaded and ktn_initmenu accepted in this session
};
