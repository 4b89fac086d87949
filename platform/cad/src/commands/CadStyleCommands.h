#pragma once
// The host's text style command of the command line (-STYLE): creates or changes a text style
// (font file, fixed height, width factor, slant, backward and upside-down texts) and makes it the
// current one.
#include <string>

class CadCommandLine;

class CadStyleCommands {
 public:
  explicit CadStyleCommands(CadCommandLine& commandLine) : m_commandLine(commandLine) {}
  int textStyle();

 private:
  // RTNORM with a number (the default for an empty answer) within [low, high] (strictly above low
  // when lowOpen), RTCAN; asks again after a bad answer with the message given.
  int askNumber(const std::wstring& prompt, double dflt, double low, bool lowOpen, double high,
                const std::wstring& error, double& out);
  // RTNORM with yes or no (the default for an empty answer), RTCAN.
  int askYesNo(const std::wstring& prompt, bool dflt, bool& out);
  void listStyles();

  CadCommandLine& m_commandLine;
};
