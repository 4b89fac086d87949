// The host's LISP loader: the input is a LISP file that (load "...") reads and
// evaluates, along the support path; the commands it defines are then asked for by name.
// The input's first line is also evaluated as an expression of its own.
#include "FuzzSupport.h"

#include "cad/CadCommandLine.h"
#include "cad/CadLispLoader.h"
#include "cad/CadSupportPath.h"
#include "cad/AdsCodes.h"

#include <cad/CadHost.h>
#include <cad/CadHostWindows.h>

namespace {
bool Start() {
  CadHostWindows::create();
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = Start();
  (void)started;
  const std::string_view bytes = fuzz::Bytes(data, size);
  const std::wstring file = fuzz::ScratchFile("fuzz.lsp", bytes);
  CadHost& host = CadHost::instance();
  CadLispLoader loader(host.commandLine(), host.supportPath());
  // One input is one short pass: loops are cut short, and (command ...) changes nothing.
  loader.setStepLimit(20000);
  loader.setCommandRunner([](const resbuf*) { return RTNORM; });
  std::wstring escaped;
  for (wchar_t c : file) {
    if (c == L'"' || c == L'\\') escaped += L'\\';
    escaped += c;
  }
  loader.evaluate(L"(load \"" + escaped + L"\")");
  for (const wchar_t* name : {L"TEST", L"c:test", L"KTN", L"", L"算量"}) loader.definesCommand(name);
  const std::string_view line = bytes.substr(0, bytes.find('\n'));
  loader.evaluate(CodePage::DecodeText(std::string(line)));
  host.commandLine().reset();
  return 0;
}
