// Drawings other programs wrote go through the host program and lose nothing: a corpus made
// with python3-ezdxf at test time (every kind of entity and object it writes, layouts,
// dimension styles, true colours, extended data on every kind) for each DXF version, opened and
// saved twice, compared in ezdxf (ezdxf_round_trip.py beside this file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CadHostRun.h"
#include "TestCommands.h"
#include "TestPaths.h"

namespace {

class DxfRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(DxfRoundTrip, EzdxfSeesTheDrawingItWrote) {
  // The host registers itself in a registry store of the test's own.
  const cadtest::CadHostRun host(std::string("round-trip-") + GetParam());
  int status = 0;
  std::string out = ktntest::RunCommand(
      "/usr/bin/python3 '" + std::string(KTN_SOURCE_DIR) + "/platform/cad/host/tests/ezdxf_round_trip.py' '" +
          cadtest::CadHostRun::program() + "' '" + host.dir() + "' " + GetParam() + " 2>&1",
      &status);
  EXPECT_EQ(status, 0) << out;
}

INSTANTIATE_TEST_SUITE_P(Versions, DxfRoundTrip,
                         testing::Values("R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"));

}  // namespace
