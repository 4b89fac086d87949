#include "MathUtils.h"

#include <atomic>
#include <cmath>

namespace {

const double kPi = 3.141592653589793;
std::atomic<double> g_tolerance{0.0001};

// Step-by-step reduction gives the same bits as the host's own for ordinary
// angles; beyond this many turns (or for huge values, where adding pi changes
// nothing) the remainder is taken at once.
const double kStepLimit = 64 * kPi;

}  // namespace

namespace MathUtils {

void SetDoubleEQ(double dTol) { g_tolerance = dTol; }

double GetDoubleEQ() { return g_tolerance; }

bool IsDoubleEQ(double a, double b, double dTol) {
  if (dTol < 0) dTol = g_tolerance;
  return std::fabs(a - b) < dTol;
}

bool IsZero(double x) { return std::fabs(x) <= g_tolerance; }

int AS_INT(double x) { return static_cast<int>(x < 0 ? x - 0.5 : x + 0.5); }

double TransAngleInPI(double dAngle) {
  if (!std::isfinite(dAngle)) return std::nan("");
  if (std::fabs(dAngle) > kStepLimit) dAngle = std::fmod(dAngle, kPi);
  while (dAngle < 0) dAngle += kPi;
  while (dAngle >= kPi) dAngle -= kPi;
  return dAngle;
}

double TransAngleIn2PI(double dAngle) {
  if (!std::isfinite(dAngle)) return std::nan("");
  const double twoPi = 2 * kPi;
  if (dAngle >= -twoPi && dAngle <= twoPi) return dAngle;
  double sign = dAngle < 0 ? -1.0 : 1.0;
  double a = std::fabs(dAngle);
  double reduced = a < 2147483647.0 * twoPi ? a - twoPi * std::trunc(a / twoPi) : std::fmod(a, twoPi);
  double result = sign * reduced;
  if (sign < 0) result += twoPi;
  if (result >= twoPi || result < 0) result = 0;  // a whole number of turns below zero
  return result;
}

}  // namespace MathUtils
