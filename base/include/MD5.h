// CMD5: MD5 digests (RFC 1321) of bytes, texts and streams, as 16 bytes or as
// 32 lower-case hexadecimal characters.
#pragma once

#include <win/Platform.h>

#include <fstream>
#include <string>

class AFX_EXT_CLASS CMD5 {
 public:
  CMD5();
  CMD5(const void* input, size_t length);
  explicit CMD5(const std::string& str);
  explicit CMD5(std::ifstream& in);

  void Reset();
  void Update(const void* input, size_t length);
  void Update(const std::string& str);
  // The text in the ANSI code page, without its NUL; null adds nothing.
  void Update(const wchar_t* text);
  // Reads the stream to its end and closes it; a stream already failed is left
  // as it is.
  void Update(std::ifstream& in);

  // The first call after the last Update finishes the digest; later calls
  // return the same bytes.
  const BYTE* Digest();
  std::string ToString();
  CString ToCString();

  static const BYTE PADDING[64];
  static const char HEX[16];

 private:
  void UpdateBytes(const BYTE* input, size_t length);
  void Final();
  // Runs count blocks of 64 bytes through the state.
  void Transform(const BYTE* blocks, size_t count);
  static void Encode(const uint32_t* input, BYTE* output, size_t length);
  std::string BytesToHexString(const BYTE* input, size_t length);

  uint32_t m_state[4];
  uint64_t m_count;  // bits processed
  BYTE m_buffer[64];
  BYTE m_digest[16];
  bool m_finished;
};
