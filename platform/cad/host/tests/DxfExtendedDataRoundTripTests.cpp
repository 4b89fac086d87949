// Extended data and extension records an application puts on entities come out of the host's
// drawing as it wrote them, read by python3-ezdxf, and survive the host reading and saving its
// own drawing (ezdxf_xdata.py beside this file, the application in app/XDataApp.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CadHostRun.h"
#include "TestCommands.h"
#include "TestPaths.h"

TEST(DxfExtendedDataRoundTrip, EzdxfReadsWhatAnApplicationWrote) {
  const cadtest::CadHostRun host("round-trip-xdata");
  int status = 0;
  std::string out = ktntest::RunCommand("/usr/bin/python3 '" + std::string(KTN_SOURCE_DIR) +
                                            "/platform/cad/host/tests/ezdxf_xdata.py' '" +
                                            cadtest::CadHostRun::program() + "' '" + cadtest::CadHostRun::bin() +
                                            "/cadtest' '" + host.dir() + "' 2>&1",
                                        &status);
  EXPECT_EQ(status, 0) << out;
}
