/*
 * Checks that the document manager keeps pushed resource handles as a stack. The last one pushed
 * is current, each pop brings back the one before it, and a pop with nothing pushed is ignored.
 */
#include "cad/AcApDocManager.h"

#include <ui/WinApp.h>

#include <gtest/gtest.h>

namespace {

TEST(DocManagerResourceTest, PushedResourcesComeFirstUntilPoppedInTurn) {
  HINSTANCE start = AfxGetResourceHandle();
  // The test only compares these two handle values with AfxGetResourceHandle, so they just need to
  // differ from each other and from the starting handle.
  HINSTANCE a = reinterpret_cast<HINSTANCE>(0x5100), b = reinterpret_cast<HINSTANCE>(0x5200);
  acDocManager->pushResourceHandle(a);
  EXPECT_EQ(a, AfxGetResourceHandle());
  acDocManager->pushResourceHandle(b);
  EXPECT_EQ(b, AfxGetResourceHandle());
  acDocManager->popResourceHandle();
  EXPECT_EQ(a, AfxGetResourceHandle());
  acDocManager->popResourceHandle();
  EXPECT_EQ(start, AfxGetResourceHandle());
  // A pop without a push changes nothing.
  acDocManager->popResourceHandle();
  EXPECT_EQ(start, AfxGetResourceHandle());
}

}  // namespace
