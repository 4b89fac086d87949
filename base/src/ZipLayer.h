// The zip layer under ZipUtils, over minizip: the few operations the archive
// functions use. Every call returns 0 on success or a non-zero error code
// (minizip's own, or those of ZipUtils.h).
#pragma once

#include <win/Platform.h>

namespace ZipLayer {

typedef struct ReaderTag* HZIPREAD;
typedef struct WriterTag* HZIPWRITE;

struct EntryInfo {
  CString name;  // as stored, '\' turned into '/'; GBK unless flagged UTF-8
  bool isFolder = false;
  bool isLink = false;  // a symbolic link made on a Unix system
};

int OpenArchive(LPCTSTR zipFile, HZIPREAD& reader);
int GetEntryCount(HZIPREAD reader, int& count);
int GetEntryInfo(HZIPREAD reader, int index, EntryInfo& info);
// A folder entry makes the folder; a file entry is written where it is to stand
// without a name (or beside the output path, where the system makes no nameless
// files) and takes the path once whole, replacing what is there, so a failed
// entry leaves no half file.
int ExtractEntry(HZIPREAD reader, int index, LPCTSTR outputPath);
// The folder was made just now, for what the reader unpacks: nothing an earlier run left can
// lie in it.
void NoteFolderMade(HZIPREAD reader, LPCTSTR folder);
int CloseArchive(HZIPREAD reader);

int CreateArchive(LPCTSTR zipFile, HZIPWRITE& writer);
int AddFile(HZIPWRITE writer, LPCTSTR entryName, LPCTSTR filePath);
int AddFolder(HZIPWRITE writer, LPCTSTR entryName);
int CloseWriter(HZIPWRITE writer);

}  // namespace ZipLayer
