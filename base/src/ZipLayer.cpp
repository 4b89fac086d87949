#include "ZipLayer.h"

#include "FileUtils.h"
#include "ZipUtils.h"

#include <win/FileSystem.h>
#include <win/Stat.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>
#include <unordered_map>
#include <vector>

struct ZipLayer::ReaderTag {
  unzFile file = nullptr;
  struct Entry {
    unz64_file_pos pos;
    EntryInfo info;
  };
  std::vector<Entry> entries;
  // The folders this reader has made or found there (native paths without a
  // trailing '/'), so the entries of one folder make it once; whether it made them.
  std::unordered_map<std::string, bool> folders;
};

struct ZipLayer::WriterTag {
  zipFile file = nullptr;
};

namespace ZipLayer {
namespace {

const size_t kChunk = 1 << 20;

// The buffer a thread moves entries' bytes through, left as it is: only the pages the bytes
// reach are ever had, so unpacking a few small files costs no megabyte of cleared memory.
char* ChunkBuffer() {
  static thread_local std::unique_ptr<char[]> buffer(new char[kChunk]);
  return buffer.get();
}
const uLong kUtf8Flag = 0x800;

bool IsAscii(const std::string& s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

CString DecodeName(const std::string& raw, uLong flag) {
  std::wstring text;
  if (flag & kUtf8Flag) {
    text = CodePage::FromUtf8(raw);
  } else if (!CodePage::Decode(CP_GBK, raw, text)) {
    text = CodePage::FromAnsi(raw);
  }
  CString name(text);
  name.Replace(L'\\', L'/');
  return name;
}

// The entry's date: the file's last change, else now, in local time.
void DosTime(LPCTSTR path, zip_fileinfo& info) {
  SYSTEMTIME local{};
  struct _stat st;
  if (path && _wstat(path, &st) == 0) {
    FILETIME changed = ktn::FileTimeFromUnix(st.st_mtime), localTime;
    FileTimeToLocalFileTime(&changed, &localTime);
    FileTimeToSystemTime(&localTime, &local);
  } else {
    GetLocalTime(&local);
  }
  info.tmz_date.tm_sec = local.wSecond;
  info.tmz_date.tm_min = local.wMinute;
  info.tmz_date.tm_hour = local.wHour;
  info.tmz_date.tm_mday = local.wDay;
  info.tmz_date.tm_mon = local.wMonth - 1;
  info.tmz_date.tm_year = local.wYear < 1980 ? 1980 : local.wYear;
}

int OpenEntry(HZIPWRITE writer, LPCTSTR entryName, LPCTSTR timeSource, DWORD attributes) {
  std::string name = CodePage::ToUtf8(CString(entryName).str());
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  zip_fileinfo info{};
  DosTime(timeSource, info);
  info.external_fa = attributes;
  bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
  return zipOpenNewFileInZip4_64(writer->file, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 folder ? 0 : Z_DEFLATED, folder ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                 DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, IsAscii(name) ? 0 : kUtf8Flag, 1);
}

// The archive as minizip reads it: minizip seeks and asks its position
// several times for every entry, so the position is kept here and the bytes
// come through two windows of the file, one over the central directory and
// one over the entries; large reads go straight to the caller.
struct ArchiveStream {
  static const size_t kWindow = 32 * 1024;
  struct Window {
    ZPOS64_T start = 0;
    size_t length = 0;
    unsigned used = 0;
    std::vector<char> bytes;
  };
  std::FILE* file = nullptr;
  ZPOS64_T size = 0;
  ZPOS64_T pos = 0;      // where minizip reads next
  ZPOS64_T filePos = 0;  // where the file stands
  bool failed = false;
  unsigned tick = 0;
  unsigned lastHit = 0;
  Window windows[2];

  size_t ReadAt(ZPOS64_T at, char* out, size_t n) {
    if (filePos != at) {
      if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0) {
        failed = true;
        return 0;
      }
      filePos = at;
    }
    size_t got = std::fread(out, 1, n, file);
    filePos += got;
    if (got < n && std::ferror(file)) failed = true;
    return got;
  }

  size_t Read(char* out, size_t size) {
    // minizip reads an entry's headers a few bytes at a time: most reads lie in the window the
    // last one came from.
    if (Window& last = windows[lastHit];
        last.length != 0 && pos >= last.start && pos - last.start + size <= last.length) {
      std::memcpy(out, last.bytes.data() + (pos - last.start), size);
      pos += size;
      return size;
    }
    size_t done = 0;
    while (done < size) {
      Window* hit = nullptr;
      for (Window& w : windows)
        if (pos >= w.start && pos < w.start + w.length) hit = &w;
      if (!hit) {
        if (size - done >= kWindow) {
          size_t got = ReadAt(pos, out + done, size - done);
          pos += got;
          done += got;
          break;
        }
        hit = windows[0].used <= windows[1].used ? &windows[0] : &windows[1];
        hit->bytes.resize(kWindow);
        hit->start = pos;
        hit->length = ReadAt(pos, hit->bytes.data(), kWindow);
        if (hit->length == 0) break;
      }
      hit->used = ++tick;
      lastHit = static_cast<unsigned>(hit - windows);
      const size_t offset = static_cast<size_t>(pos - hit->start);
      const size_t n = std::min(size - done, hit->length - offset);
      std::memcpy(out + done, hit->bytes.data() + offset, n);
      done += n;
      pos += n;
    }
    return done;
  }
};

voidpf ZCALLBACK StreamOpen(voidpf, const void* path, int) {
  std::FILE* file = std::fopen(static_cast<const char*>(path), "rb");
  if (!file) return nullptr;
  std::setvbuf(file, nullptr, _IONBF, 0);
  long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
  if (size < 0) {
    std::fclose(file);
    return nullptr;
  }
  auto* stream = new ArchiveStream;
  stream->file = file;
  stream->size = static_cast<ZPOS64_T>(size);
  stream->filePos = stream->size;
  return stream;
}

uLong ZCALLBACK StreamRead(voidpf, voidpf stream, void* buf, uLong size) {
  return static_cast<uLong>(static_cast<ArchiveStream*>(stream)->Read(static_cast<char*>(buf), size));
}

uLong ZCALLBACK StreamWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK StreamTell(voidpf, voidpf stream) { return static_cast<ArchiveStream*>(stream)->pos; }

long ZCALLBACK StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<ArchiveStream*>(stream);
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      s->pos = offset;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      s->pos += offset;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      s->pos = s->size + offset;
      break;
    default:
      return -1;
  }
  return 0;
}

int ZCALLBACK StreamClose(voidpf, voidpf stream) {
  auto* s = static_cast<ArchiveStream*>(stream);
  int rc = std::fclose(s->file);
  delete s;
  return rc;
}

int ZCALLBACK StreamError(voidpf, voidpf stream) { return static_cast<ArchiveStream*>(stream)->failed ? 1 : 0; }

// Makes the folder and the folders above it, once per reader. made: whether this reader made it
// (nothing an earlier run left can be there then).
bool MakeFolder(HZIPREAD reader, const CString& folder, bool* made = nullptr) {
  std::string native = ktn::paths::Native(folder.View());
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (auto known = reader->folders.find(native); known != reader->folders.end()) {
    if (made) *made = known->second;
    return true;
  }
  const bool there = FileUtils::IsExist(folder);
  if (!FileUtils::MkMDir(folder)) return false;
  reader->folders.emplace(std::move(native), !there);
  if (made) *made = !there;
  return true;
}

// Creates a file that is not there yet (null when anything stands there, a link included).
std::FILE* CreateNew(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  // The entry is written in large pieces: no buffer of the stream's own.
  if (file) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

// Creates the file an entry is written to first. A file or link left there
// by an earlier run is removed, never followed.
std::FILE* CreatePartial(const std::string& path) {
  std::FILE* file = CreateNew(path);
  if (!file && errno == EEXIST && std::remove(path.c_str()) == 0) file = CreateNew(path);
  return file;
}

}  // namespace

int OpenArchive(LPCTSTR zipFile, HZIPREAD& reader) {
  reader = nullptr;
  if (!zipFile || !FileUtils::IsExist(zipFile)) return UNZ_ERRNO;
  zlib_filefunc64_def functions{StreamOpen, StreamRead,  StreamWrite, StreamTell,
                                StreamSeek, StreamClose, StreamError, nullptr};
  unzFile file = unzOpen2_64(ktn::paths::Native(zipFile).c_str(), &functions);
  if (!file) return UNZ_BADZIPFILE;
  auto* r = new ReaderTag;
  r->file = file;
  int rc = unzGoToFirstFile(file);
  while (rc == UNZ_OK) {
    ReaderTag::Entry entry{};
    unz_file_info64 info{};
    char name[4096];
    rc = unzGetCurrentFileInfo64(file, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK) break;
    unzGetFilePos64(file, &entry.pos);
    std::string raw(name, std::min<size_t>(info.size_filename, sizeof name - 1));
    entry.info.name = DecodeName(raw, info.flag);
    entry.info.isFolder = !raw.empty() && (raw.back() == '/' || raw.back() == '\\');
    // Made on Unix (the high byte of "version made by" is 3): the mode is in the
    // high half of the external attributes.
    entry.info.isLink = (info.version >> 8) == 3 && ((info.external_fa >> 16) & 0170000) == 0120000;
    r->entries.push_back(entry);
    rc = unzGoToNextFile(file);
  }
  if (rc != UNZ_END_OF_LIST_OF_FILE) {
    CloseArchive(r);
    return rc;
  }
  reader = r;
  return UNZ_OK;
}

int GetEntryCount(HZIPREAD reader, int& count) {
  if (!reader) return UNZ_PARAMERROR;
  count = static_cast<int>(reader->entries.size());
  return UNZ_OK;
}

int GetEntryInfo(HZIPREAD reader, int index, EntryInfo& info) {
  if (!reader || index < 0 || index >= static_cast<int>(reader->entries.size())) return UNZ_PARAMERROR;
  info = reader->entries[index].info;
  return UNZ_OK;
}

int ExtractEntry(HZIPREAD reader, int index, LPCTSTR outputPath) {
  if (!reader || index < 0 || index >= static_cast<int>(reader->entries.size())) return UNZ_PARAMERROR;
  const ReaderTag::Entry& entry = reader->entries[index];
  const int cannotWrite = static_cast<int>(ZipUtils::ZIP_ERROR_CANNOT_WRITE);
  CString out(outputPath);
  if (out.IsEmpty() || ktn::paths::CheckName(out.View()) != ERROR_SUCCESS) return cannotWrite;
  if (entry.info.isFolder) return MakeFolder(reader, out) ? UNZ_OK : cannotWrite;
  CString folder = FileUtils::GetFilePath(out);
  bool madeFolder = false;
  if (!folder.IsEmpty() && !MakeFolder(reader, folder, &madeFolder)) return cannotWrite;
  int rc = unzGoToFilePos64(reader->file, &entry.pos);
  if (rc != UNZ_OK) return rc;
  rc = unzOpenCurrentFile(reader->file);
  if (rc != UNZ_OK) return rc;
  const std::string target = ktn::paths::Native(out.View());
  const std::string partial = target + ".ktnpart";
  // In a folder this reader made, nothing of anyone else's stands: the entry is written under
  // its own name, made new (never over anything, never through a link), and removed unless
  // whole. Elsewhere it is written where it is to stand without a name, and named once whole;
  // where the system has no such file, written beside the target and renamed over it.
  std::FILE* file = madeFolder ? CreateNew(target) : nullptr;
  const bool inPlace = file != nullptr;
  const bool nameless =
      !inPlace &&
      (file = ktn::OpenNamelessFile(folder.IsEmpty() ? std::string() : ktn::paths::Native(folder.View()))) != nullptr;
  if (!inPlace && !nameless) file = CreatePartial(partial);
  if (!file) {
    unzCloseCurrentFile(reader->file);
    return cannotWrite;
  }
  char* const buffer = ChunkBuffer();
  for (;;) {
    int n = unzReadCurrentFile(reader->file, buffer, static_cast<unsigned>(kChunk));
    if (n < 0) {
      rc = n;
      break;
    }
    if (n == 0) break;
    if (std::fwrite(buffer, 1, static_cast<size_t>(n), file) != static_cast<size_t>(n)) {
      rc = cannotWrite;
      break;
    }
  }
  if (inPlace) {
    int closed = unzCloseCurrentFile(reader->file);  // reports a CRC mismatch
    if (rc == UNZ_OK) rc = closed;
    if (std::fclose(file) != 0 && rc == UNZ_OK) rc = cannotWrite;
    if (rc != UNZ_OK) std::remove(target.c_str());
    return rc;
  }
  if (nameless) {
    int closed = unzCloseCurrentFile(reader->file);  // reports a CRC mismatch
    if (rc == UNZ_OK) rc = closed;
    // Only the whole entry takes the name (replacing what is there, a read-only file like any
    // other; a folder of the name stays and fails the entry); otherwise nothing of it stays.
    if (rc == UNZ_OK && !ktn::NameNamelessFile(file, target, partial, !madeFolder)) rc = cannotWrite;
    if (std::fclose(file) != 0 && rc == UNZ_OK) {
      std::remove(target.c_str());
      rc = cannotWrite;
    }
    return rc;
  }
  if (std::fclose(file) != 0 && rc == UNZ_OK) rc = cannotWrite;
  int closed = unzCloseCurrentFile(reader->file);  // reports a CRC mismatch
  if (rc == UNZ_OK) rc = closed;
  // The whole entry replaces what is there, a read-only file like any other;
  // a folder of the name stays and fails the entry.
  if (rc == UNZ_OK && std::rename(partial.c_str(), target.c_str()) != 0) rc = cannotWrite;
  if (rc != UNZ_OK) std::remove(partial.c_str());
  return rc;
}

void NoteFolderMade(HZIPREAD reader, LPCTSTR folder) {
  if (!reader || !folder) return;
  std::string native = ktn::paths::Native(folder);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  reader->folders[native] = true;
}

int CloseArchive(HZIPREAD reader) {
  if (!reader) return UNZ_PARAMERROR;
  int rc = unzClose(reader->file);
  delete reader;
  return rc;
}

int CreateArchive(LPCTSTR archivePath, HZIPWRITE& writer) {
  writer = nullptr;
  zipFile file = zipOpen64(ktn::paths::Native(archivePath ? archivePath : L"").c_str(), APPEND_STATUS_CREATE);
  if (!file) return ZIP_ERRNO;
  writer = new WriterTag;
  writer->file = file;
  return ZIP_OK;
}

int AddFile(HZIPWRITE writer, LPCTSTR entryName, LPCTSTR filePath) {
  if (!writer) return ZIP_PARAMERROR;
  CFile in;
  if (!in.Open(filePath, CFile::modeRead | CFile::shareDenyNone)) return ZIP_ERRNO;
  int rc = OpenEntry(writer, entryName, filePath, FILE_ATTRIBUTE_ARCHIVE);
  if (rc != ZIP_OK) return rc;
  char* const buffer = ChunkBuffer();
  try {
    while (UINT n = in.Read(buffer, static_cast<UINT>(kChunk))) {
      rc = zipWriteInFileInZip(writer->file, buffer, n);
      if (rc != ZIP_OK) break;
    }
  } catch (CException* e) {
    e->Delete();
    rc = ZIP_ERRNO;
  }
  int closed = zipCloseFileInZip(writer->file);
  return rc != ZIP_OK ? rc : closed;
}

int AddFolder(HZIPWRITE writer, LPCTSTR entryName) {
  if (!writer) return ZIP_PARAMERROR;
  CString name(entryName);
  name.Replace(L'\\', L'/');
  if (name.IsEmpty() || name[name.GetLength() - 1] != L'/') name += L'/';
  int rc = OpenEntry(writer, name, nullptr, FILE_ATTRIBUTE_DIRECTORY);
  if (rc != ZIP_OK) return rc;
  return zipCloseFileInZip(writer->file);
}

int CloseWriter(HZIPWRITE writer) {
  if (!writer) return ZIP_PARAMERROR;
  int rc = zipClose(writer->file, nullptr);
  delete writer;
  return rc;
}

}  // namespace ZipLayer
