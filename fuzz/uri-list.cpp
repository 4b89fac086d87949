// The file lists other programs drop on the windows ("text/uri-list"): the
// files read are written out as a list again; read back, written and read
// once more (the suite's path form settled), they stay the same.
#include <ui/DropFiles.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string list(reinterpret_cast<const char*>(data), size);
  std::vector<std::wstring> files = ktn::ui::FilesOfUriList(list);
  for (const std::wstring& f : files)
    if (f.empty() || f.find(L'\0') != std::wstring::npos) std::abort();
  std::vector<std::wstring> again = ktn::ui::FilesOfUriList(ktn::ui::UriListOf(files));
  if (again.size() > files.size()) std::abort();
  if (ktn::ui::FilesOfUriList(ktn::ui::UriListOf(again)) != again) std::abort();
  return 0;
}
