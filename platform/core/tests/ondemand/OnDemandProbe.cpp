// A stand-in for a system library that a library of ours opens on demand: functions whose
// arguments travel in every way a call passes them (integer and vector registers, the stack,
// a variadic list, a returned structure), so a stub that lost one would show it.
#include <cstdarg>

extern "C" {

struct ProbeQuad {
  long values[4];
};

__attribute__((visibility("default"))) long ProbeIntegers(long a, long b, long c, long d, long e, long f, long g,
                                                          long h) {
  return a + 10 * b + 100 * c + 1000 * d + 10000 * e + 100000 * f + 1000000 * g + 10000000 * h;
}

__attribute__((visibility("default"))) double ProbeDoubles(double a, double b, double c, double d, double e,
                                                           double f, double g, double h, double i, long n) {
  return a + 2 * b + 4 * c + 8 * d + 16 * e + 32 * f + 64 * g + 128 * h + 256 * i + 512.0 * n;
}

// count pairs of a long and a double
__attribute__((visibility("default"))) double ProbeVariadic(int count, ...) {
  va_list list;
  va_start(list, count);
  double sum = 0;
  for (int k = 0; k < count; ++k) {
    long n = va_arg(list, long);
    double x = va_arg(list, double);
    sum += static_cast<double>(n) * x;
  }
  va_end(list);
  return sum;
}

__attribute__((visibility("default"))) ProbeQuad ProbeStructure(long seed) {
  return ProbeQuad{{seed, seed * 2, seed * 3, seed * 4}};
}

__attribute__((visibility("default"))) long ProbeFromThreads(long x) { return x * x; }
}
