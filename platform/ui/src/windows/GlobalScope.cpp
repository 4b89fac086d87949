// The window system puts itself among the process's global symbols as it is loaded. A program
// that links it has it there anyway; the CAD host opens it on first call, and an application
// may load it first, each in a scope of its own. Either way it then serves as a library the
// program linked: the display library, opened later, takes the window system's calls from the
// global scope, and what the libraries loaded after it share with it is found in it first.
#include <dlfcn.h>

namespace {

void AnchorInGlobalScope() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&AnchorInGlobalScope), &self) && self.dli_fname)
    dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_GLOBAL | RTLD_NODELETE);
}

[[maybe_unused]] const bool g_anchored = (AnchorInGlobalScope(), true);

}  // namespace
