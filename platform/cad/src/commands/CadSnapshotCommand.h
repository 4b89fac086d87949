#pragma once
// PNGOUT: writes what the current view shows, with the temporary graphics over it, to a PNG picture.
class CadCommandLine;

class CadSnapshotCommand {
 public:
  explicit CadSnapshotCommand(CadCommandLine& commandLine) : m_commandLine(commandLine) {}
  // Asks "文件名:" (".png" added to a name without it); an empty answer ends the command without
  // writing. RTNORM when written, RTERROR with the reason when not, RTCAN.
  int pngOut();

 private:
  CadCommandLine& m_commandLine;
};
