#pragma once
// Result codes, result buffers and the small value types of the host's C interface.
#include "CadApi.h"
#include <cstdint>

typedef wchar_t ACHAR;

namespace Adesk {
typedef int32_t Int32;
typedef uint32_t UInt32;
typedef int16_t Int16;
typedef uint16_t UInt16;
typedef uint8_t UInt8;
typedef int64_t Int64;
typedef uint64_t UInt64;
typedef bool Boolean;
typedef intptr_t IntPtr;
typedef uintptr_t UIntPtr;
typedef intptr_t LongPtr;
// Names a drawn part of an entity (its graphics marker).
typedef intptr_t GsMarker;
const Boolean kFalse = false;
const Boolean kTrue = true;
}  // namespace Adesk

// Result codes of the host's editor functions.
#define RTNORM 5100
#define RTNONE 5000
#define RTREAL 5001
#define RTPOINT 5002
#define RTSHORT 5003
#define RTANG 5004
#define RTSTR 5005
#define RTENAME 5006
#define RTPICKS 5007
#define RTORINT 5008
#define RT3DPOINT 5009
#define RTLONG 5010
#define RTVOID 5014
#define RTLB 5016
#define RTLE 5017
#define RTDOTE 5018
#define RTNIL 5019
#define RTDXF0 5020
#define RTT 5021
#define RTRESBUF 5023
#define RTERROR (-5001)
#define RTCAN (-5002)
#define RTREJ (-5003)
#define RTFAIL (-5004)
#define RTKWORD (-5005)
#define RTINPUTTRUNCATED (-5008)

// acedInitGet control bits.
#define RSG_NONULL 0x0001
#define RSG_NOZERO 0x0002
#define RSG_NONEG 0x0004
#define RSG_NOLIM 0x0008
#define RSG_GETZ 0x0010
#define RSG_DASH 0x0020
#define RSG_2D 0x0040
#define RSG_OTHER 0x0080

typedef double ads_real;
typedef ads_real ads_point[3];
typedef Adesk::LongPtr ads_name[2];
typedef ads_real ads_matrix[4][4];
typedef ads_real* ads_pointp;
typedef Adesk::LongPtr* ads_namep;

enum { X = 0, Y = 1, Z = 2 };

union ads_u_val {
  ads_real rreal;
  ads_real rpoint[3];
  short rint;
  ACHAR* rstring;
  Adesk::LongPtr rlname[2];
  Adesk::Int32 rlong;
  Adesk::Int64 mnInt64;
  struct ads_binary {
    short clen;
    char* buf;
  } rbinary;
  unsigned char ihandle[8];
};

struct KTN_CAD_API resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};

// Group codes of the DXF form, as used in filters, entity lists and extended data.
enum {
  RTDXF_ENTTYPE = 0,
  RTDXF_LAYER = 8,
  RTDXF_COLOR = 62,
  RTDXF_XDATA = -3,
  RTDXF_OPERATOR = -4,
};

inline void ads_name_set(const ads_name from, ads_name to) {
  to[0] = from[0];
  to[1] = from[1];
}
inline void ads_name_clear(ads_name n) { n[0] = n[1] = 0; }
inline bool ads_name_nil(const ads_name n) { return n[0] == 0 && n[1] == 0; }
inline bool ads_name_equal(const ads_name a, const ads_name b) { return a[0] == b[0] && a[1] == b[1]; }
inline void ads_point_set(const ads_point from, ads_point to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}
