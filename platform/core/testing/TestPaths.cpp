/*
 * Gives the two folder texts compiled into the test support library.
 */
#include "TestPaths.h"

namespace ktntest {

const char* SourceDir() { return KTN_TREE_SOURCE_DIR; }
const char* BinaryDir() { return KTN_TREE_BINARY_DIR; }

}  // namespace ktntest
