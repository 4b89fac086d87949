// The peer of the DXF benchmark: libdime reads a drawing and writes it again (what CadBench
// --dxf measures beside our own reading and writing).
#include <dime/Input.h>
#include <dime/Model.h>
#include <dime/Output.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: DimeReadWrite in.dxf out.dxf\n");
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
