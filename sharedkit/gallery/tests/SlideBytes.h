#pragma once
// Slides written byte by byte for the renderer's tests: a header of the given width and height
// in dots, then records as the format lays them out.
#include <cstdint>
#include <string>

namespace slidetest {

inline void putWord(std::string& s, int v) {
  s.push_back((char)(v & 0xFF));
  s.push_back((char)((v >> 8) & 0xFF));
}

inline std::string header(int width, int height) {
  std::string s("AutoCAD Slide\r\n\x1a\0", 17);
  s.push_back((char)0x56);
  s.push_back((char)2);
  putWord(s, width);
  putWord(s, height);
  s.append(std::string("\x00\x00\x00\x00", 4));  // aspect ratio
  putWord(s, 0);                                  // fill flag
  putWord(s, 0x1234);                             // byte order
  return s;
}

inline std::string vector(int x0, int y0, int x1, int y1) {
  std::string s;
  putWord(s, x0);
  putWord(s, y0);
  putWord(s, x1);
  putWord(s, y1);
  return s;
}

inline std::string color(int index) { return std::string{(char)index, (char)0xFF}; }

inline std::string fillVertex(int x, int y) {
  std::string s{(char)0, (char)0xFD};
  putWord(s, x);
  putWord(s, y);
  return s;
}

inline std::string commonEnd(int dx, int dy) { return std::string{(char)dx, (char)0xFE, (char)dy}; }

inline const std::string kEnd("\x00\xFC", 2);

}  // namespace slidetest
