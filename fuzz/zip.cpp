// Zip extraction: the input is an archive, unpacked into a folder deep inside
// the scratch folder. Whatever the archive holds, nothing may appear outside
// that folder and no symbolic link may be made; either ends the run.
#include "FuzzSupport.h"

#include <ZipUtils.h>

#include <cstdio>

namespace {

void Fail(const char* what, const fuzz::fs::path& path) {
  std::fprintf(stderr, "zip extraction %s: %s\n", what, path.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = fuzz::fs;
  // An entry climbing out of the target folder lands in one of the eight
  // folders above it, all inside the box the walk below searches.
  const fs::path box = fuzz::ScratchFolder() / "box";
  const fs::path target = box / "a/b/c/d/e/f/g/target";
  std::error_code ec;
  fs::remove_all(box, ec);
  fs::create_directories(target);
  const std::wstring archive = fuzz::ScratchFile("archive.zip", fuzz::Bytes(data, size));

  CStringArray names;
  ZipUtils::ExtractZipToDir(archive.c_str(), names, fuzz::Wide(target).c_str());

  const std::string inside = target.string() + "/";
  for (auto it = fs::recursive_directory_iterator(box, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& path = it->path();
    if (it->is_symlink(ec)) Fail("made a symbolic link", path);
    if (path.string().rfind(inside, 0) != 0 && path != target && inside.rfind(path.string() + "/", 0) != 0)
      Fail("wrote outside the target folder", path);
  }
  for (const auto& entry : fs::directory_iterator(fuzz::ScratchFolder(), ec))
    if (entry.path().filename() != "box" && entry.path().filename() != "archive.zip")
      Fail("wrote outside the target folder", entry.path());
  return 0;
}
