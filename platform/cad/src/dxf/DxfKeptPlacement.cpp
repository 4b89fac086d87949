#include "DxfKeptPlacement.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "DxfCode.h"
#include "DxfTagWriter.h"
#include "cad/CadKeptGroups.h"

using namespace DxfCode;

namespace {

// A line of the record: where its value starts, the subclass it sits in and its code. The value
// lies in the written text for the host's lines (written by the host, not a kept group), else
// in the text of the values placed; each runs to its line break. Kept small: a hatch's record
// may hold millions of groups.
struct Line {
  uint64_t value;
  int32_t segment;
  int16_t code;
  bool host;
  // A host's line that goes out byte for byte as written (its code line as this file writes it).
  bool verbatim;
};

// A code line as the tag writer writes it: right-aligned in three columns, with its break.
size_t codeLine(int code, char* buf) {
  char digits[16];
  auto r = std::to_chars(digits, digits + sizeof digits, code);
  size_t n = 0, len = (size_t)(r.ptr - digits);
  for (; n + len < 3; ++n) buf[n] = ' ';
  for (const char* d = digits; d < r.ptr; ++d) buf[n++] = *d;
  buf[n++] = '\n';
  return n;
}

// Codes every entity may carry under AcDbEntity.
bool entityCode(int c) {
  switch (c) {
    case 6:
    case 8:
    case 48:
    case 60:
    case 62:
    case 67:
    case 92:
    case 160:
    case 284:
    case 310:
    case 347:
    case 348:
    case 370:
    case 380:
    case 390:
    case 420:
    case 430:
    case 440:
      return true;
    default:
      return false;
  }
}

std::string encode(const std::wstring& v) {
  std::string s;
  DxfTagWriter w(s);
  w.text(v);
  return s;
}

}  // namespace

namespace DxfKeptPlacement {

void place(std::string_view written, const std::vector<CadKeptGroups::Group>& groups, DxfTagWriter& out) {
  std::vector<Line> lines;
  lines.reserve((size_t)std::count(written.begin(), written.end(), '\n') / 2 + groups.size() * 2 + 1);
  std::vector<std::string> segments{""};
  // The values placed, each ended by a line break.
  std::string placed;
  auto valueOf = [&](const Line& l) {
    std::string_view text = l.host ? written : std::string_view(placed);
    size_t e = text.find('\n', l.value);
    return text.substr(l.value, (e == std::string_view::npos ? text.size() : e) - l.value);
  };
  auto hold = [&](std::string value) {
    uint64_t at = placed.size();
    placed += value;
    placed += '\n';
    return at;
  };
  // The written text: a code line, then its value line.
  size_t p = 0;
  while (p < written.size()) {
    size_t e = written.find('\n', p);
    if (e == std::string::npos) break;
    std::string_view codeText(written.data() + p, e - p);
    while (!codeText.empty() && codeText.front() == ' ') codeText.remove_prefix(1);
    int code = 0;
    std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    size_t ve = written.find('\n', e + 1);
    char buf[24];
    const bool verbatim = ve != std::string::npos && written.substr(p, e + 1 - p) == std::string_view(buf, codeLine((int16_t)code, buf));
    if (ve == std::string::npos) ve = written.size();
    if (code == kSubclass) segments.emplace_back(written.substr(e + 1, ve - e - 1));
    lines.push_back({e + 1, (int)segments.size() - 1, (int16_t)code, true, verbatim});
    p = ve + 1;
  }
  auto segmentNamed = [&](const std::string& name) {
    for (size_t s = 1; s < segments.size(); ++s)
      if (segments[s] == name) return (int)s;
    return -1;
  };
  auto segmentEnd = [&](int seg) {
    size_t i = 0, end = lines.size();
    for (; i < lines.size(); ++i)
      if (lines[i].segment == seg) end = i + 1;
    return end;
  };
  auto segmentStart = [&](int seg) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].segment == seg) return i;
    return lines.size();
  };
  auto countHost = [&](int seg, int code, size_t* at) {
    int n = 0;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].host && lines[i].code == code && (seg < 0 || lines[i].segment == seg)) {
        if (n++ == 0 && at) *at = i;
      }
    return n;
  };
  auto countKept = [&](const std::string& subclass, int code) {
    int n = 0;
    for (const auto& g : groups) n += g.subclass == subclass && g.code == code;
    return n;
  };

  size_t last = lines.size();  // where the previous group went
  int lastSeg = -1, lastCode = -1;
  for (const auto& g : groups) {
    int seg = -1;
    if (!g.subclass.empty()) {
      seg = segmentNamed(g.subclass);
      if (seg < 0) {
        // A subclass the host does not write: made after the one the previous group went to.
        size_t at = lastSeg >= 0 ? segmentEnd(lastSeg) : lines.size();
        segments.push_back(g.subclass);
        seg = (int)segments.size() - 1;
        lines.insert(lines.begin() + at, Line{hold(g.subclass), seg, (int16_t)kSubclass, false, false});
        last = at;
        lastSeg = seg;
        lastCode = -1;
      }
    } else {
      size_t at = 0;
      if (!g.beside && countHost(-1, g.code, &at) == 1 && countKept("", g.code) == 1) {
        seg = lines[at].segment;
      } else if (entityCode(g.code) && segmentNamed("AcDbEntity") > 0) {
        seg = segmentNamed("AcDbEntity");
      } else {
        seg = (int)segments.size() - 1;
      }
    }
    std::string value = encode(g.value);
    size_t at = 0;
    if (!g.beside && countHost(seg, g.code, &at) == 1 && countKept(g.subclass, g.code) == 1) {
      lines[at].value = hold(std::move(value));
      lines[at].host = false;
      lines[at].verbatim = false;
      last = at;
    } else {
      size_t pos;
      if (seg == lastSeg && g.after == lastCode && last < lines.size()) {
        pos = last + 1;
      } else if (g.after >= 0) {
        pos = lines.size();
        for (size_t i = 0; i < lines.size(); ++i)
          if (lines[i].segment == seg && lines[i].code == g.after) pos = i + 1;
        if (pos == lines.size()) pos = segmentEnd(seg);
      } else {
        // The first of its subclass: right after the marker.
        size_t s = segmentStart(seg);
        pos = seg > 0 && s < lines.size() ? s + 1 : segmentEnd(seg);
      }
      lines.insert(lines.begin() + pos, Line{hold(std::move(value)), seg, (int16_t)g.code, false, false});
      last = pos;
    }
    lastSeg = seg;
    lastCode = g.code;
  }

  // Handed on a piece at a time: the file may take each as it comes.
  std::string piece;
  auto emit = [&](std::string_view text) {
    while (!text.empty()) {
      const size_t n = std::min(text.size(), DxfTagWriter::kFlushBytes);
      piece.append(text.substr(0, n));
      text.remove_prefix(n);
      if (piece.size() >= DxfTagWriter::kFlushBytes) {
        out.raw(piece);
        out.maybeFlush();
        piece.clear();
      }
    }
  };
  // Runs of the host's lines that stand together in the written text go out as they are.
  size_t runBegin = 0, runEnd = 0;
  for (const auto& l : lines) {
    if (l.verbatim) {
      const size_t begin = written.rfind('\n', l.value - 2) + 1;  // npos + 1: the text's start
      const size_t end = written.find('\n', l.value) + 1;
      if (begin != runEnd) {
        emit(written.substr(runBegin, runEnd - runBegin));
        runBegin = begin;
      }
      runEnd = end;
      continue;
    }
    emit(written.substr(runBegin, runEnd - runBegin));
    runBegin = runEnd = 0;
    char buf[24];
    emit(std::string_view(buf, codeLine(l.code, buf)));
    emit(valueOf(l));
    emit("\n");
  }
  emit(written.substr(runBegin, runEnd - runBegin));
  out.raw(piece);
}

}  // namespace DxfKeptPlacement
