// The product's update description as downloaded: the input is the file;
// what loads has its address judged.
#include "FuzzSupport.h"

#include <UpdateXMLReader.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring file = fuzz::ScratchFile("UpdateInfo.xml", fuzz::Bytes(data, size));
  CUpdateXMLReader reader;
  wchar_t error[1024] = L"";
  if (!reader.ReadFile(CString(file.c_str()), error)) return 0;
  CUpdateXMLReader::IsWebAddress(reader.GetUpdateURL());
  return 0;
}
