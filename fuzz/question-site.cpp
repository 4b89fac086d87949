// The question host's address as ProductReg.ini names it. The input is the
// value's UTF-8 text; what is taken must be a root address and a host with
// its port.
#include "FuzzSupport.h"

#include <AskBarHtmlView.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = CodePage::FromUtf8(fuzz::Bytes(data, size));
  CString site, hostPort;
  if (!CAskBarHtmlView::ParseAskWebSite(CString(text.c_str()), site, hostPort)) return 0;
  const bool root = (site.Left(7) == L"http://" || site.Left(8) == L"https://") && site.Right(1) == L"/";
  if (!root || hostPort.ReverseFind(L':') <= 0 || site.FindOneOf(L" \t\r\n@") >= 0) std::abort();
  return 0;
}
