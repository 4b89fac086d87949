// The C run time's file status (_wstat), kept out of the umbrella header:
// its record's field names collide with the C library's st_atime, st_mtime
// and st_ctime macros, which this header removes (system code uses st_mtim).
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

// The C library's st_atime/st_mtime/st_ctime macros would rename the fields
// of the run time's status record below; system code uses st_mtim instead.
#include <sys/stat.h>
#undef st_atime
#undef st_mtime
#undef st_ctime

#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFREG 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080
struct _stat {
  unsigned int st_dev;
  unsigned short st_mode;
  short st_nlink;
  long long st_size;
  long long st_atime;
  long long st_mtime;
  long long st_ctime;
};
// 0 and the status, or -1 when the path cannot be read.
KTN_CORE_API int _wstat(const wchar_t* path, struct _stat* status);

#define _tstat _wstat
