#pragma once
// The host's slide commands: MSLIDE (what the view shows, written as a slide file) and VSLIDE (a
// slide file shown in the view until the view changes or the drawing is drawn again). The file
// name is asked on the command line; ".sld" is added to a name without an extension.
#include <string>

class CadCommandLine;
class CadView;

class CadSlideCommands {
 public:
  CadSlideCommands(CadCommandLine& commandLine, CadView& view) : m_commandLine(commandLine), m_view(view) {}
  int makeSlide();
  int viewSlide();

 private:
  // RTNORM with the file (the default for an empty answer), RTCAN, RTNONE when there is neither.
  int askFile(const std::wstring& prompt, std::wstring& file);

  CadCommandLine& m_commandLine;
  CadView& m_view;
};
