/*
 * Computes MD5 digests incrementally over byte ranges, strings, wide text and file streams. Every
 * input goes through UpdateBytes, which keeps a partial 64-byte block in m_buffer, counts input
 * bits in m_count and hands whole blocks to Transform, which folds them into the four-word
 * m_state. Digest pads a saved copy of that state through Final, caches the 16 result bytes in
 * m_digest and sets m_finished. Any later Update clears that flag, so hashing can continue and the
 * next Digest covers everything fed so far.
 */
#include "MD5.h"

#include <cstring>
#include <memory>

// One 0x80 byte followed by 63 zero bytes, because the rest of the array is zero-filled; Final
// feeds between 1 and 64 of them.
const BYTE CMD5::PADDING[64] = {0x80};
const char CMD5::HEX[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

namespace {

// Callers pass shifts from 4 to 23; with an n of 0 the right shift would be by 32 bits, which C++
// leaves undefined for a 32-bit value.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Each step adds the word and the constant before the round function, which
// waits for b, the word just computed. G's two terms have no bit in common,
// so they are added apart and the one without b goes in early too.
#define MD5_STEP(f, a, b, c, d, x, s, ac) \
  a += (x) + (ac);                        \
  a += f(b, c, d);                        \
  a = Rotl(a, s) + b;
// Computes G(b, c, d) as (b & d) plus (c & ~d), which equals their OR because the two terms share
// no bits.
#define MD5_STEP_G(a, b, c, d, x, s, ac) \
  a += (x) + (ac) + ((c) & ~(d));        \
  a += (b) & (d);                        \
  a = Rotl(a, s) + b;
// Takes each bit from y where x is 1 and from z where x is 0: with x = 1 the expression is (y ^ z)
// ^ z = y, and with x = 0 it is 0 ^ z = z.
#define MD5_F(x, y, z) ((((y) ^ (z)) & (x)) ^ (z))
#define MD5_H(x, y, z) ((x) ^ ((y) ^ (z)))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// The i-th little-endian word of a block, read where it lies.
inline uint32_t Word(const BYTE* block, int i) {
  uint32_t w;
  // The word is copied rather than cast, so a block at any alignment, such as one taken straight
  // from caller input, is read without an unaligned load.
  std::memcpy(&w, block + 4 * i, sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  // MD5 words are little-endian, so big-endian hosts swap the bytes after the copy.
  w = __builtin_bswap32(w);
#endif
  return w;
}

// The stream form reads this much at a time: a buffer the processor's own cache holds, so that
// the system's copy into it and the digest's pass over it stay there (a megabyte at a time, the
// copy alone took three times as long, and the whole 10 to 25% more).
constexpr size_t kReadBytes = size_t(64) << 10;

}  // namespace

CMD5::CMD5() { Reset(); }

CMD5::CMD5(const void* input, size_t length) {
  Reset();
  Update(input, length);
}

CMD5::CMD5(const std::string& str) {
  Reset();
  Update(str);
}

// Consumes the stream to its end and closes it.
CMD5::CMD5(std::ifstream& in) {
  Reset();
  Update(in);
}

// Loads the fixed starting chaining values and empties the count, the buffer and the cached
// digest, so one object can hash several messages in turn.
void CMD5::Reset() {
  m_finished = false;
  m_count = 0;
  m_state[0] = 0x67452301;
  m_state[1] = 0xefcdab89;
  m_state[2] = 0x98badcfe;
  m_state[3] = 0x10325476;
  std::memset(m_buffer, 0, sizeof m_buffer);
  std::memset(m_digest, 0, sizeof m_digest);
}

void CMD5::Update(const void* input, size_t length) {
  // A null pointer or a zero length adds nothing, but the cached digest is still marked stale.
  if (input && length) UpdateBytes(static_cast<const BYTE*>(input), length);
  m_finished = false;
}

void CMD5::Update(const std::string& str) { Update(str.data(), str.size()); }

void CMD5::Update(const wchar_t* text) {
  if (!text) return;
  std::string bytes;
  // Text is hashed as bytes in the thread's ANSI code page, so the same text can give different
  // digests under different code pages.
  if (!CodePage::Encode(CP_THREAD_ACP, text, bytes)) bytes = CodePage::ToAnsi(text);
  Update(bytes.data(), bytes.size());
}

void CMD5::Update(std::ifstream& in) {
  if (!in) return;
  // Large reads go from the file straight into the buffer, past the
  // stream's own.
  std::unique_ptr<char[]> buffer(new char[kReadBytes]);
  std::streambuf* source = in.rdbuf();
  for (;;) {
    std::streamsize n = source->sgetn(buffer.get(), static_cast<std::streamsize>(kReadBytes));
    // sgetn returns a short count only near the end, so the loop stops at the first empty read.
    if (n <= 0) break;
    Update(buffer.get(), static_cast<size_t>(n));
  }
  in.close();
}

const BYTE* CMD5::Digest() {
  // Final runs once per batch of updates; repeated calls return the cached bytes.
  if (!m_finished) {
    Final();
    m_finished = true;
  }
  return m_digest;
}

std::string CMD5::ToString() { return BytesToHexString(Digest(), 16); }

CString CMD5::ToCString() { return CString(ToString()); }

void CMD5::UpdateBytes(const BYTE* input, size_t length) {
  // Counts the bytes already waiting in m_buffer: m_count holds bits, so shifting by 3 gives bytes
  // and masking with 0x3F keeps the remainder mod 64. After 100 bytes, m_count is 800 and index is
  // 36.
  size_t index = static_cast<size_t>((m_count >> 3) & 0x3F);
  m_count += static_cast<uint64_t>(length) << 3;
  // Example: index 36 and length 200 give partLen 28. Those 28 bytes complete the buffered block,
  // (200 - 28) / 64 = 2 whole blocks are transformed from the input, and the last 44 bytes are
  // buffered, which matches 236 = 3 * 64 + 44.
  size_t partLen = 64 - index;
  size_t i = 0;
  if (length >= partLen) {
    if (index) {
      std::memcpy(&m_buffer[index], input, partLen);
      Transform(m_buffer, 1);
      i = partLen;
    }
    // Whole blocks are taken where they lie.
    const size_t blocks = (length - i) / 64;
    Transform(&input[i], blocks);
    i += blocks * 64;
    index = 0;
  }
  // Fewer than 64 bytes remain here; if the input did not fill the buffer, all of it is appended
  // at index.
  std::memcpy(&m_buffer[index], &input[i], length - i);
}

// Pads a copy of the running state, so more bytes may still follow.
void CMD5::Final() {
  // Saving the state, buffer and count first lets the padding reuse UpdateBytes and then be
  // undone.
  uint32_t savedState[4];
  uint64_t savedCount = m_count;
  BYTE savedBuffer[64];
  std::memcpy(savedState, m_state, sizeof savedState);
  std::memcpy(savedBuffer, m_buffer, sizeof savedBuffer);

  BYTE bits[8];
  // The bit count is captured before padding changes m_count, then laid out as 8 little-endian
  // bytes, low word first.
  uint32_t count[2] = {static_cast<uint32_t>(m_count), static_cast<uint32_t>(m_count >> 32)};
  Encode(count, bits, 8);
  size_t index = static_cast<size_t>((m_count >> 3) & 0x3f);
  // Pads to 56 bytes mod 64, leaving room for the length. Index 36 gives 20 bytes, index 60 gives
  // 60 (ending at 120 = 64 + 56), and index 56 gives a full 64. So padLen is always 1 to 64, and
  // the 0x80 byte is always written.
  size_t padLen = (index < 56) ? (56 - index) : (120 - index);
  UpdateBytes(PADDING, padLen);
  UpdateBytes(bits, 8);
  Encode(m_state, m_digest, 16);

  std::memcpy(m_state, savedState, sizeof savedState);
  std::memcpy(m_buffer, savedBuffer, sizeof savedBuffer);
  m_count = savedCount;
}

void CMD5::Transform(const BYTE* blocks, size_t count) {
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  // count-- tests before it decrements, so the body runs exactly count times and a count of 0
  // changes nothing.
  for (const BYTE* block = blocks; count--; block += 64) {
    const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

    // Four rounds of 16 steps use F, G, H and I, with the roles of a, b, c and d rotating each
    // step. Round one reads words 0 to 15 in order; round two starts at 1 and steps by 5, round
    // three starts at 5 and steps by 3, and round four starts at 0 and steps by 7, all modulo 16.
    MD5_STEP(MD5_F, a, b, c, d, Word(block, 0), 7, 0xd76aa478)
    MD5_STEP(MD5_F, d, a, b, c, Word(block, 1), 12, 0xe8c7b756)
    MD5_STEP(MD5_F, c, d, a, b, Word(block, 2), 17, 0x242070db)
    MD5_STEP(MD5_F, b, c, d, a, Word(block, 3), 22, 0xc1bdceee)
    MD5_STEP(MD5_F, a, b, c, d, Word(block, 4), 7, 0xf57c0faf)
    MD5_STEP(MD5_F, d, a, b, c, Word(block, 5), 12, 0x4787c62a)
    MD5_STEP(MD5_F, c, d, a, b, Word(block, 6), 17, 0xa8304613)
    MD5_STEP(MD5_F, b, c, d, a, Word(block, 7), 22, 0xfd469501)
    MD5_STEP(MD5_F, a, b, c, d, Word(block, 8), 7, 0x698098d8)
    MD5_STEP(MD5_F, d, a, b, c, Word(block, 9), 12, 0x8b44f7af)
    MD5_STEP(MD5_F, c, d, a, b, Word(block, 10), 17, 0xffff5bb1)
    MD5_STEP(MD5_F, b, c, d, a, Word(block, 11), 22, 0x895cd7be)
    MD5_STEP(MD5_F, a, b, c, d, Word(block, 12), 7, 0x6b901122)
    MD5_STEP(MD5_F, d, a, b, c, Word(block, 13), 12, 0xfd987193)
    MD5_STEP(MD5_F, c, d, a, b, Word(block, 14), 17, 0xa679438e)
    MD5_STEP(MD5_F, b, c, d, a, Word(block, 15), 22, 0x49b40821)

    MD5_STEP_G(a, b, c, d, Word(block, 1), 5, 0xf61e2562)
    MD5_STEP_G(d, a, b, c, Word(block, 6), 9, 0xc040b340)
    MD5_STEP_G(c, d, a, b, Word(block, 11), 14, 0x265e5a51)
    MD5_STEP_G(b, c, d, a, Word(block, 0), 20, 0xe9b6c7aa)
    MD5_STEP_G(a, b, c, d, Word(block, 5), 5, 0xd62f105d)
    MD5_STEP_G(d, a, b, c, Word(block, 10), 9, 0x02441453)
    MD5_STEP_G(c, d, a, b, Word(block, 15), 14, 0xd8a1e681)
    MD5_STEP_G(b, c, d, a, Word(block, 4), 20, 0xe7d3fbc8)
    MD5_STEP_G(a, b, c, d, Word(block, 9), 5, 0x21e1cde6)
    MD5_STEP_G(d, a, b, c, Word(block, 14), 9, 0xc33707d6)
    MD5_STEP_G(c, d, a, b, Word(block, 3), 14, 0xf4d50d87)
    MD5_STEP_G(b, c, d, a, Word(block, 8), 20, 0x455a14ed)
    MD5_STEP_G(a, b, c, d, Word(block, 13), 5, 0xa9e3e905)
    MD5_STEP_G(d, a, b, c, Word(block, 2), 9, 0xfcefa3f8)
    MD5_STEP_G(c, d, a, b, Word(block, 7), 14, 0x676f02d9)
    MD5_STEP_G(b, c, d, a, Word(block, 12), 20, 0x8d2a4c8a)

    MD5_STEP(MD5_H, a, b, c, d, Word(block, 5), 4, 0xfffa3942)
    MD5_STEP(MD5_H, d, a, b, c, Word(block, 8), 11, 0x8771f681)
    MD5_STEP(MD5_H, c, d, a, b, Word(block, 11), 16, 0x6d9d6122)
    MD5_STEP(MD5_H, b, c, d, a, Word(block, 14), 23, 0xfde5380c)
    MD5_STEP(MD5_H, a, b, c, d, Word(block, 1), 4, 0xa4beea44)
    MD5_STEP(MD5_H, d, a, b, c, Word(block, 4), 11, 0x4bdecfa9)
    MD5_STEP(MD5_H, c, d, a, b, Word(block, 7), 16, 0xf6bb4b60)
    MD5_STEP(MD5_H, b, c, d, a, Word(block, 10), 23, 0xbebfbc70)
    MD5_STEP(MD5_H, a, b, c, d, Word(block, 13), 4, 0x289b7ec6)
    MD5_STEP(MD5_H, d, a, b, c, Word(block, 0), 11, 0xeaa127fa)
    MD5_STEP(MD5_H, c, d, a, b, Word(block, 3), 16, 0xd4ef3085)
    MD5_STEP(MD5_H, b, c, d, a, Word(block, 6), 23, 0x04881d05)
    MD5_STEP(MD5_H, a, b, c, d, Word(block, 9), 4, 0xd9d4d039)
    MD5_STEP(MD5_H, d, a, b, c, Word(block, 12), 11, 0xe6db99e5)
    MD5_STEP(MD5_H, c, d, a, b, Word(block, 15), 16, 0x1fa27cf8)
    MD5_STEP(MD5_H, b, c, d, a, Word(block, 2), 23, 0xc4ac5665)

    MD5_STEP(MD5_I, a, b, c, d, Word(block, 0), 6, 0xf4292244)
    MD5_STEP(MD5_I, d, a, b, c, Word(block, 7), 10, 0x432aff97)
    MD5_STEP(MD5_I, c, d, a, b, Word(block, 14), 15, 0xab9423a7)
    MD5_STEP(MD5_I, b, c, d, a, Word(block, 5), 21, 0xfc93a039)
    MD5_STEP(MD5_I, a, b, c, d, Word(block, 12), 6, 0x655b59c3)
    MD5_STEP(MD5_I, d, a, b, c, Word(block, 3), 10, 0x8f0ccc92)
    MD5_STEP(MD5_I, c, d, a, b, Word(block, 10), 15, 0xffeff47d)
    MD5_STEP(MD5_I, b, c, d, a, Word(block, 1), 21, 0x85845dd1)
    MD5_STEP(MD5_I, a, b, c, d, Word(block, 8), 6, 0x6fa87e4f)
    MD5_STEP(MD5_I, d, a, b, c, Word(block, 15), 10, 0xfe2ce6e0)
    MD5_STEP(MD5_I, c, d, a, b, Word(block, 6), 15, 0xa3014314)
    MD5_STEP(MD5_I, b, c, d, a, Word(block, 13), 21, 0x4e0811a1)
    MD5_STEP(MD5_I, a, b, c, d, Word(block, 4), 6, 0xf7537e82)
    MD5_STEP(MD5_I, d, a, b, c, Word(block, 11), 10, 0xbd3af235)
    MD5_STEP(MD5_I, c, d, a, b, Word(block, 2), 15, 0x2ad7d2bb)
    MD5_STEP(MD5_I, b, c, d, a, Word(block, 9), 21, 0xeb86d391)

    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  m_state[0] = a;
  m_state[1] = b;
  m_state[2] = c;
  m_state[3] = d;
}

// Writes each word low byte first; length is a byte count, and length / 4 words are read, so 16
// bytes come from the four state words.
void CMD5::Encode(const uint32_t* input, BYTE* output, size_t length) {
  for (size_t i = 0, j = 0; j < length; ++i, j += 4) {
    output[j] = static_cast<BYTE>(input[i] & 0xff);
    output[j + 1] = static_cast<BYTE>((input[i] >> 8) & 0xff);
    output[j + 2] = static_cast<BYTE>((input[i] >> 16) & 0xff);
    output[j + 3] = static_cast<BYTE>((input[i] >> 24) & 0xff);
  }
}

std::string CMD5::BytesToHexString(const BYTE* input, size_t length) {
  std::string out;
  out.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    // High nibble first, so the byte 0xA5 becomes "a5".
    out += HEX[input[i] >> 4];
    out += HEX[input[i] & 0x0f];
  }
  return out;
}
