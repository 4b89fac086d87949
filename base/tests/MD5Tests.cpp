/*
 * Checks the MD5 digest class against the RFC 1321 vectors, fed in five ways: the whole string, a
 * pointer and length, one byte at a time, Update on a string, and a file stream. Other tests cover
 * wide-text input, a null wide pointer, Reset, asking for the digest more than once, and
 * multi-megabyte input split into pieces of many sizes. TempFile puts each message on disk so the
 * stream forms read exactly the same bytes. Every test that makes a file removes it before it
 * ends.
 */
#include "MD5.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// One RFC case: the message and its expected digest as 32 lower-case hex characters, which
// ToString must match character for character.
struct Vector {
  const char* message;
  const char* digest;
};

// The test suite of RFC 1321.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Writes content to a new binary file in the system temp directory and returns its path. The
// process id and the static counter n keep names apart between runs and between calls; for
// example, the second call in process 4242 makes ktn-md5-4242-1.bin. The caller removes the file.
std::string TempFile(const std::string& content) {
  static int n = 0;
  auto path = std::filesystem::temp_directory_path() /
              ("ktn-md5-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".bin");
  // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes the
  // file before the path is returned, so a reader opened right after sees every byte.
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

TEST(MD5Test, RfcVectorsThroughEveryForm) {
  for (const Vector& v : kVectors) {
    std::string msg = v.message;
    EXPECT_EQ(CMD5(msg).ToString(), v.digest) << msg;
    EXPECT_EQ(CMD5(msg.data(), msg.size()).ToString(), v.digest) << msg;
    CMD5 bytewise;
    // One byte per Update forces the class to buffer across block boundaries; the 80-byte vector
    // crosses one 64-byte boundary this way.
    for (char c : msg) bytewise.Update(&c, 1);
    EXPECT_EQ(bytewise.ToString(), v.digest) << msg;
    CMD5 byString;
    byString.Update(msg);
    EXPECT_EQ(byString.ToCString(), CString(v.digest)) << msg;
    std::string file = TempFile(msg);
    std::ifstream in(file, std::ios::binary);
    CMD5 byStream(in);
    // The stream constructor is expected to read to the end and close the ifstream itself.
    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(byStream.ToString(), v.digest) << msg;
    std::remove(file.c_str());
  }
  // A default-constructed object with no input must give the empty-message digest, the same as the
  // first vector.
  EXPECT_EQ(CMD5().ToString(), kVectors[0].digest);
}

TEST(MD5Test, DigestIsStableAndResetStartsOver) {
  CMD5 md5("abc");
  // Asking for the digest twice must give the same text, so producing it must not disturb the
  // running state.
  std::string first = md5.ToString();
  EXPECT_EQ(md5.ToCString(), CString(first.c_str()));
  EXPECT_EQ(md5.ToString(), first);
  // Bytes added after a digest continue the same message.
  md5.Update("defghijklmnopqrstuvwxyz");
  // "abc" followed by the rest of the alphabet is the 26-letter vector, so the digest matches that
  // RFC case.
  EXPECT_EQ(md5.ToString(), "c3fcd3d76192e4007dfb496cca67e13b");
  md5.Reset();
  md5.Update(std::string("a"));
  EXPECT_EQ(md5.ToString(), "0cc175b9c0f1b6a831c399e269772661");
  // Digest gives the raw 16 bytes; the first and last equal the first and last hex pairs of the
  // "a" digest.
  const BYTE* digest = md5.Digest();
  EXPECT_EQ(digest[0], 0x0c);
  EXPECT_EQ(digest[15], 0x61);
}

TEST(MD5Test, WideTextHashesItsAnsiBytes) {
  CMD5 wide;
  // Wide text is hashed as ANSI bytes, so L"abc" must match the plain abc vector.
  wide.Update(L"abc");
  EXPECT_EQ(wide.ToString(), "900150983cd24fb0d6963f7d28e17f72");
  // Chinese text hashes as its GBK bytes ("中文" is D6 D0 CE C4).
  CMD5 chinese;
  chinese.Update(L"中文");
  const unsigned char gbk[] = {0xD6, 0xD0, 0xCE, 0xC4};
  EXPECT_EQ(chinese.ToString(), CMD5(gbk, sizeof gbk).ToString());
  CMD5 none;
  // A null wide pointer counts as no input and leaves the empty-message digest.
  none.Update(static_cast<const wchar_t*>(nullptr));
  EXPECT_EQ(none.ToString(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5Test, StreamInBlocksEqualsBytesAtOnce) {
  std::string data;
  // 1025 bytes is sixteen full 64-byte blocks plus one byte, so the stream's last block is
  // partial.
  for (int i = 0; i < 1025; ++i) data += static_cast<char>(i * 7 + 3);
  std::string file = TempFile(data);
  std::ifstream in(file, std::ios::binary);
  CMD5 stream;
  stream.Update(in);
  EXPECT_EQ(stream.ToString(), CMD5(data).ToString());
  // A stream already failed adds nothing and stays open.
  std::ifstream failed(file, std::ios::binary);
  // Setting failbit before any read checks that Update skips a stream that has already failed;
  // unlike the constructor, it must leave the stream open.
  failed.setstate(std::ios::failbit);
  CMD5 empty;
  empty.Update(failed);
  EXPECT_TRUE(failed.is_open());
  EXPECT_EQ(empty.ToString(), "d41d8cd98f00b204e9800998ecf8427e");
  std::remove(file.c_str());
}

// Several megabytes, more than the stream form reads at once, in pieces of
// every alignment to the 64-byte block.
TEST(MD5Test, LongMessagesInAnyPiecesAndThroughTheStream) {
  // 3 MiB + 77 = 3145805 bytes; 77 mod 64 is 13, so the final block is partial.
  std::string data(3 * 1024 * 1024 + 77, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 3);
  const char* digest = "25a8bd5b512d324933ab2bb6d009768e";
  EXPECT_EQ(CMD5(data).ToString(), digest);
  // 63, 64 and 65 fall just under, on and just over one block, 127 just under two, and 1 << 20
  // gives three full pieces plus a 77-byte tail.
  const size_t pieces[] = {1, 63, 64, 65, 127, 4095, 100000, 1 << 20};
  for (size_t piece : pieces) {
    CMD5 md5;
    // std::min trims the last piece so no call reads past the end; with 100000-byte pieces the
    // last call gets 3145805 - 31 * 100000 = 45805 bytes.
    for (size_t at = 0; at < data.size(); at += piece) md5.Update(data.data() + at, std::min(piece, data.size() - at));
    EXPECT_EQ(md5.ToString(), digest) << "pieces of " << piece;
  }
  std::string file = TempFile(data);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(CMD5(in).ToString(), digest);
  std::remove(file.c_str());
  // A million repeated 'a' bytes adds a second long message built from a single repeated byte.
  EXPECT_EQ(CMD5(std::string(1000000, 'a')).ToString(), "7707d6ae4e027c70eea2a935c2296f21");
}

}  // namespace
