// Drawings other programs wrote go through the host program and lose nothing: a corpus made
// with python3-ezdxf at test time (every kind of entity and object it writes, layouts,
// dimension styles, true colours, extended data on every kind) for each DXF version, opened and
// saved twice, compared in ezdxf (ezdxf_round_trip.py beside this file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestCommands.h"
#include "TestPaths.h"

namespace {

class DxfRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(DxfRoundTrip, EzdxfSeesTheDrawingItWrote) {
  std::string work = std::string(KTN_BINARY_DIR) + "/test-tmp/cadhost/round-trip-" + GetParam();
  ASSERT_EQ(std::system(("rm -rf '" + work + "' && mkdir -p '" + work + "/registry'").c_str()), 0);
  // The host registers itself in a registry store of the test's own.
  setenv("KTN_REGISTRY_DIR", (work + "/registry").c_str(), 1);
  int status = 0;
  std::string out = ktntest::RunCommand(
      "/usr/bin/python3 '" + std::string(KTN_SOURCE_DIR) + "/platform/cad/host/tests/ezdxf_round_trip.py' '" +
          std::string(KTN_BINARY_DIR) + "/bin/cadhost' '" + work + "' " + GetParam() + " 2>&1",
      &status);
  EXPECT_EQ(status, 0) << out;
}

INSTANTIATE_TEST_SUITE_P(Versions, DxfRoundTrip,
                         testing::Values("R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"));

}  // namespace
