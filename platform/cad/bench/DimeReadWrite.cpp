// The peer of the DXF benchmark: libdime reads a drawing and writes it again (what CadBench
// --dxf measures beside our own reading and writing).
#include <dime/Input.h>
#include <dime/Model.h>
#include <dime/Output.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char usage[] = "usage: DimeReadWrite in.dxf out.dxf\n"
                       "Reads a drawing with libdime and writes it again (the peer of CadBench --dxf).\n";
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(usage, stderr);
    return 2;
  }
  dimeInput in;
  if (!in.setFile(argv[1])) return 1;
  dimeModel model;
  if (!model.read(&in)) return 1;
  dimeOutput out;
  if (!out.setFilename(argv[2])) return 1;
  return model.write(&out) ? 0 : 1;
}
