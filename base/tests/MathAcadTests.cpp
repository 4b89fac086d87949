/*
 * Pins down the numeric helpers and the CAD colour-index conversions. Covered are the shared
 * equality tolerance and its per-call override, rounding of halves, and folding angles into a half
 * turn or a full turn, including huge, infinite and NaN input. The colour tests cover the
 * index-to-RGB table, the reverse lookups (exact and nearest), and the display text for an index.
 */
#include "AcadUtils.h"
#include "MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// π to double precision, used to build the expected angles.
const double kPi = 3.141592653589793;
}

TEST(Tolerance, EqualityAndZeroTests) {
  EXPECT_DOUBLE_EQ(0.0001, MathUtils::GetDoubleEQ());
  // A third argument of -1 falls back to the shared tolerance: 1.0002 differs by 0.0002 and fails,
  // while 1.00005 differs by 0.00005 and passes.
  EXPECT_FALSE(MathUtils::IsDoubleEQ(1.0, 1.0002, -1));
  EXPECT_TRUE(MathUtils::IsDoubleEQ(1.0, 1.00005, -1));
  EXPECT_TRUE(MathUtils::IsZero(0.0001));
  // The two checks differ exactly at the tolerance: IsZero accepts 0.0001, but an explicit 0.0001
  // tolerance rejects a 0.0001 gap.
  EXPECT_FALSE(MathUtils::IsDoubleEQ(0.0, 0.0001, 0.0001));
  EXPECT_TRUE(MathUtils::IsDoubleEQ(1.0, 1.3, 0.5));
  // SetDoubleEQ changes the shared tolerance for every later call, so the test puts 0.0001 back at
  // the end; without that, later tests would run with 0.5.
  MathUtils::SetDoubleEQ(0.5);
  EXPECT_TRUE(MathUtils::IsDoubleEQ(1.0, 1.3));
  // IsZero compares the magnitude, so -0.5 lies within a 0.5 tolerance.
  EXPECT_TRUE(MathUtils::IsZero(-0.5));
  MathUtils::SetDoubleEQ(0.0001);
}

TEST(Rounding, HalvesAwayFromZero) {
  struct Case {
    double x;
    int n;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {-2.49, -2}, {0.0, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.n, MathUtils::AS_INT(c.x)) << c.x;
}

TEST(Angles, RangesAndHugeOrInfiniteAngles) {
  // The expected values show the boundary rules: -1.0 comes back as it is, -7.0 becomes 4π - 7, 2π
  // stays 2π, and -4π becomes 0.
  EXPECT_DOUBLE_EQ(-1.0, MathUtils::TransAngleIn2PI(-1.0));
  EXPECT_DOUBLE_EQ(7.0 - 2 * kPi, MathUtils::TransAngleIn2PI(7.0));
  EXPECT_DOUBLE_EQ(2 * kPi - (7.0 - 2 * kPi), MathUtils::TransAngleIn2PI(-7.0));
  EXPECT_DOUBLE_EQ(2 * kPi, MathUtils::TransAngleIn2PI(2 * kPi));
  EXPECT_DOUBLE_EQ(0.0, MathUtils::TransAngleIn2PI(-4 * kPi));
  // TransAngleInPI adds π to -0.5 and maps π itself to 0; for 7.0 the 1e-12 margin allows for
  // rounding when π is subtracted twice.
  EXPECT_DOUBLE_EQ(kPi - 0.5, MathUtils::TransAngleInPI(-0.5));
  EXPECT_DOUBLE_EQ(0.0, MathUtils::TransAngleInPI(kPi));
  EXPECT_NEAR(7.0 - 2 * kPi, MathUtils::TransAngleInPI(7.0), 1e-12);
  // Angles too big to step through, and infinite ones, end at once.
  for (double huge : {1e300, -1e300, 1e18, -3e12}) {
    double a = MathUtils::TransAngleInPI(huge);
    // For huge inputs only the range is checked, not an exact value.
    EXPECT_TRUE(a >= 0 && a < kPi) << huge;
    double b = MathUtils::TransAngleIn2PI(huge);
    EXPECT_TRUE(b >= 0 && b < 2 * kPi) << huge;
  }
  double inf = std::numeric_limits<double>::infinity();
  // Infinity and NaN have no angle and come back as NaN.
  EXPECT_TRUE(std::isnan(MathUtils::TransAngleInPI(inf)));
  EXPECT_TRUE(std::isnan(MathUtils::TransAngleIn2PI(-inf)));
  EXPECT_TRUE(std::isnan(MathUtils::TransAngleInPI(std::nan(""))));
}

TEST(ColourIndex, TableLookups) {
  struct Row {
    int index;
    int r, g, b;
  } rows[] = {{0, 0, 0, 0},         {1, 255, 0, 0},       {2, 255, 255, 0},    {3, 0, 255, 0},     {4, 0, 255, 255},
              {5, 0, 0, 255},       {6, 255, 0, 255},     {7, 255, 255, 255},  {8, 128, 128, 128}, {9, 192, 192, 192},
              {10, 255, 0, 0},      {11, 255, 127, 127},  {250, 51, 51, 51},   {251, 91, 91, 91},  {252, 132, 132, 132},
              {253, 173, 173, 173}, {254, 214, 214, 214}, {255, 255, 255, 255}};
  // In the table, 1 to 7 are the named colours, 8 and 9 are greys, and 250 to 255 form a grey ramp
  // ending in white.
  for (const Row& r : rows) EXPECT_EQ(RGB(r.r, r.g, r.b), AcadUtils::CADColorIndexToRGB(r.index)) << r.index;
  // Out-of-range indices give 0xFFFFFFFF here, while GetRGB falls back to white for 0, 256,
  // negatives and anything larger.
  EXPECT_EQ(0xFFFFFFFFu, AcadUtils::CADColorIndexToRGB(256));
  EXPECT_EQ(0xFFFFFFFFu, AcadUtils::CADColorIndexToRGB(-1));
  for (int i : {0, 256, -5, 1000}) EXPECT_EQ(RGB(255, 255, 255), AcadUtils::GetRGB(i)) << i;
  EXPECT_EQ(RGB(255, 127, 127), AcadUtils::GetRGB(11));
  // The named colours 1 to 7 each come twice; the first index is given.
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(i, AcadUtils::IsStandardCADColor(AcadUtils::CADColorIndexToRGB(i)));
  // Black is reported as 0, and a colour outside the standard set as -1.
  EXPECT_EQ(0, AcadUtils::IsStandardCADColor(RGB(0, 0, 0)));
  EXPECT_EQ(-1, AcadUtils::IsStandardCADColor(RGB(1, 2, 3)));
}

TEST(ColourIndex, NearestIndex) {
  struct Case {
    long r, g, b;
    int index;
  } cases[] = {{255, 0, 0, 1},       {255, 255, 255, 7}, {0, 0, 0, 18},
               {100, 100, 100, 251}, {128, 128, 128, 8}, {250, 125, 125, 11}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.index, AcadUtils::GetCADColorIndexNearest(c.r, c.g, c.b));
    EXPECT_EQ(c.index, AcadUtils::GetCADColorIndexNearest(RGB(c.r, c.g, c.b)));
  }
  // Where the table repeats a colour the nearest index can differ from i (10 and 1 are both pure
  // red), so RGB values are compared, not indices.
  for (int i = 1; i < 256; ++i) {
    int nearest = AcadUtils::GetCADColorIndexNearest(AcadUtils::CADColorIndexToRGB(i));
    EXPECT_EQ(AcadUtils::CADColorIndexToRGB(i), AcadUtils::CADColorIndexToRGB(nearest)) << i;
  }
}

TEST(ColourIndex, DisplayText) {
  // Index 0 and anything above 256 give empty text, 1 to 255 give their number, and 256 gives a
  // fixed word.
  EXPECT_EQ(CString(), AcadUtils::GetColor(0));
  EXPECT_EQ(CString(L"1"), AcadUtils::GetColor(1));
  EXPECT_EQ(CString(L"255"), AcadUtils::GetColor(255));
  EXPECT_EQ(CString(L"随层"), AcadUtils::GetColor(256));
  EXPECT_EQ(CString(), AcadUtils::GetColor(257));
}
