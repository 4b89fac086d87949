// Extended data and extension records an application puts on entities come out of the host's
// drawing as it wrote them, read by python3-ezdxf, and survive the host reading and saving its
// own drawing (ezdxf_xdata.py beside this file, the application in app/XDataApp.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestCommands.h"
#include "TestPaths.h"

TEST(DxfExtendedDataRoundTrip, EzdxfReadsWhatAnApplicationWrote) {
  std::string work = std::string(KTN_BINARY_DIR) + "/test-tmp/cadhost/round-trip-xdata";
  ASSERT_EQ(std::system(("rm -rf '" + work + "' && mkdir -p '" + work + "/registry'").c_str()), 0);
  setenv("KTN_REGISTRY_DIR", (work + "/registry").c_str(), 1);
  int status = 0;
  std::string out =
      ktntest::RunCommand("/usr/bin/python3 '" + std::string(KTN_SOURCE_DIR) +
                              "/platform/cad/host/tests/ezdxf_xdata.py' '" + std::string(KTN_BINARY_DIR) +
                              "/bin/cadhost' '" + std::string(KTN_BINARY_DIR) + "/bin/cadtest' '" + work + "' 2>&1",
                          &status);
  EXPECT_EQ(status, 0) << out;
}
