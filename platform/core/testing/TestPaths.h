// Where the tree's sources and the build's outputs lie, for tests that read
// sample files or start the programs the build made. The two folders are
// compiled into the test support library only, so a test's own object does
// not depend on the folder the tree was cloned into.
#pragma once

namespace ktntest {

// The top of the source tree and of the build folder, without a trailing "/".
const char* SourceDir();
const char* BinaryDir();

}  // namespace ktntest

#define KTN_SOURCE_DIR (::ktntest::SourceDir())
#define KTN_BINARY_DIR (::ktntest::BinaryDir())
