// A library of ours that calls the probe library without linking it (opened on demand).
extern "C" {

// Redeclared with the same layout as in the probe library, since ProbeStructure returns it by
// value.
struct ProbeQuad {
  long values[4];
};
long ProbeIntegers(long a, long b, long c, long d, long e, long f, long g, long h);
double ProbeDoubles(double a, double b, double c, double d, double e, double f, double g, double h, double i, long n);
double ProbeVariadic(int count, ...);
ProbeQuad ProbeStructure(long seed);
long ProbeFromThreads(long x);

// The probe weights its arguments by powers of ten, so 1 to 8 give 1 + 20 + 300 + … + 80000000 =
// 87654321.
__attribute__((visibility("default"))) long UserIntegers() { return ProbeIntegers(1, 2, 3, 4, 5, 6, 7, 8); }
__attribute__((visibility("default"))) double UserDoubles() {
  return ProbeDoubles(1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 3);
}
// Long literals match the probe's va_arg(long). The sum is 2×0.5 + 3×1.25 + 4×(−2.0) = −3.25.
__attribute__((visibility("default"))) double UserVariadic() { return ProbeVariadic(3, 2L, 0.5, 3L, 1.25, 4L, -2.0); }
__attribute__((visibility("default"))) ProbeQuad UserStructure(long seed) { return ProbeStructure(seed); }
__attribute__((visibility("default"))) long UserFromThreads(long x) { return ProbeFromThreads(x); }
}
