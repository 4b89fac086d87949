/*
 * Fills a WorkbookModel from an xlsx file opened as a zip archive. The workbook part and its
 * relationships map each listed sheet to its part. The optional shared-strings and styles parts
 * are read once, and then each sheet part is parsed with pugixml into a new SheetModel. Each part
 * is size-limited as it is extracted, and any unreadable workbook or sheet part ends the read with
 * a short reason in error. Cell styles become CellFormat values whose numeric codes are the same
 * ones XlsxWriter maps back when saving.
 */
#include <office/XlsxReader.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <office/OfficeFiles.h>

namespace office::XlsxReader {
namespace {
// The largest part of a workbook that is read: a sheet of a million filled cells stays well within.
constexpr uint64_t kMaxEntrySize = uint64_t(64) << 20;

// Owns the minizip handle for one archive and closes it on destruction; entries are read one at a
// time through minizip's current-file position.
class ZipReader {
 public:
  explicit ZipReader(const std::string& path) : m_zip(unzOpen64(path.c_str())) {}
  ~ZipReader() {
    if (m_zip) unzClose(m_zip);
  }
  bool IsOpen() const { return m_zip != nullptr; }

  // False when the entry is missing, damaged or larger than a workbook part may be (tooLarge).
  bool ReadEntry(const std::string& name, std::string& out, bool& tooLarge) {
    out.clear();
    tooLarge = false;
    if (unzLocateFile(m_zip, name.c_str(), 0) != UNZ_OK) return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // The declared size is checked before any decompression, so an entry that claims more than the
    // limit is refused at once.
    if (info.uncompressed_size > kMaxEntrySize) {
      tooLarge = true;
      return false;
    }
    if (unzOpenCurrentFile(m_zip) != UNZ_OK) return false;
    char buffer[16384];
    int n;
    // The declared size is not trusted: reading stops at the limit all the same.
    while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0 && !tooLarge) {
      tooLarge = out.size() + size_t(n) > kMaxEntrySize;
      if (!tooLarge) out.append(buffer, size_t(n));
    }
    unzCloseCurrentFile(m_zip);
    if (tooLarge) out.clear();
    // n is 0 only when the entry was read to its end; a negative n is a read error and also gives
    // false.
    return n == 0 && !tooLarge;
  }

 private:
  unzFile m_zip;
};

// A null pointer is read as empty text.
std::wstring Wide(const char* utf8) { return CString(utf8 ? utf8 : "").str(); }

// The file writes colours as ARGB hex. Alpha is dropped and the red and blue bytes are swapped
// into COLORREF order, so "FF112233" gives 0x332211. Text with no hex digits gives 0, which is
// black.
COLORREF FromFileColor(const char* argb) {
  unsigned long v = std::strtoul(argb, nullptr, 16) & 0xFFFFFF;
  return COLORREF(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

// Maps a border style name to the numeric code that XlsxWriter's BorderStyle maps back. Medium and
// plain dashed styles share one code. Any unlisted name, such as thin, medium or thick, becomes 1,
// which is written back as thin.
int LineStyle(const std::string& style) {
  if (style.empty() || style == "none") return -4142;
  if (style == "dashed" || style == "mediumDashed") return -4115;
  if (style == "dotted" || style == "hair") return -4118;
  if (style == "double") return -4119;
  if (style == "dashDot" || style == "mediumDashDot") return 4;
  if (style == "dashDotDot" || style == "mediumDashDotDot") return 5;
  if (style == "slantDashDot") return 13;
  return 1;
}

// Unlisted values, including general and an absent attribute, give 1, which XlsxWriter writes as
// no alignment.
int HorizontalAlignment(const std::string& v) {
  if (v == "left") return -4131;
  if (v == "center") return -4108;
  if (v == "right") return -4152;
  if (v == "fill") return 5;
  if (v == "justify") return -4130;
  if (v == "centerContinuous") return 7;
  if (v == "distributed") return -4117;
  return 1;
}

// Anything else, bottom or an absent attribute included, gives the code that XlsxWriter treats as
// its default.
int VerticalAlignment(const std::string& v) {
  if (v == "top") return -4160;
  if (v == "center") return -4108;
  if (v == "justify") return -4130;
  if (v == "distributed") return -4117;
  return -4107;
}

// 255 is the file's stacked text and becomes the code XlsxWriter writes back as 270. Values from
// 91 to 180 are downward angles, so 135 becomes -45. 0 becomes a code the writer leaves unwritten.
int Orientation(int rotation) {
  if (rotation == 255) return -4166;
  if (rotation > 90) return 90 - rotation;
  return rotation == 0 ? -4128 : rotation;
}

// The file keeps a column's width with the cell padding (5 pixels at a digit
// width of 7); the program shows it in characters.
double CharacterWidth(double fileWidth) {
  if (fileWidth <= 0) return 0;
  // Example: 10.71 in the file gives (74.97 - 5) / 7 = 9.9957, which rounds to two decimals as
  // 10.00.
  double chars = (fileWidth * 7.0 - 5.0) / 7.0;
  return chars <= 0 ? 0 : std::floor(chars * 100.0 + 0.5) / 100.0;
}

// A cell reference of the file ("B12"); false outside the sheet.
bool ParseCellRef(const char* ref, long& row, long& col) { return SheetModel::ParseCellReference(Wide(ref), row, col); }

// Joins the plain t child with the t of each rich-text run and drops the run formatting: runs "ab"
// and "cd" give "abcd".
std::wstring SharedText(const pugi::xml_node& si) {
  std::string text;
  if (pugi::xml_node t = si.child("t")) text = t.text().get();
  for (pugi::xml_node r : si.children("r")) text += r.child("t").text().get();
  return Wide(text.c_str());
}

struct Styles {
  // Holds one CellFormat per cellXfs entry, in file order, so a cell's s attribute indexes it
  // directly.
  std::vector<CellFormat> xfs;
};

Styles ReadStyles(const pugi::xml_document& doc) {
  Styles styles;
  pugi::xml_node root = doc.child("styleSheet");
  // Seeded with the few built-in number formats that have no numFmt entry; a custom numFmt with
  // the same id replaces its seed. Any other built-in id leaves the number format at its default.
  std::map<int, std::wstring> numFmts = {{0, L"General"}, {1, L"0"}, {2, L"0.00"}, {49, L"@"}};
  for (pugi::xml_node n : root.child("numFmts").children("numFmt"))
    numFmts[n.attribute("numFmtId").as_int()] = Wide(n.attribute("formatCode").value());

  struct Font {
    std::wstring name;
    double size = 11;
    std::optional<COLORREF> color;
  };
  std::vector<Font> fonts;
  for (pugi::xml_node f : root.child("fonts").children("font")) {
    Font font;
    font.name = Wide(f.child("name").attribute("val").value());
    font.size = f.child("sz").attribute("val").as_double(11);
    if (pugi::xml_attribute rgb = f.child("color").attribute("rgb")) font.color = FromFileColor(rgb.value());
    fonts.push_back(font);
  }
  std::vector<std::optional<COLORREF>> fills;
  for (pugi::xml_node f : root.child("fills").children("fill")) {
    pugi::xml_node pattern = f.child("patternFill");
    std::optional<COLORREF> color;
    if (std::string(pattern.attribute("patternType").value()) == "solid")
      if (pugi::xml_attribute rgb = pattern.child("fgColor").attribute("rgb")) color = FromFileColor(rgb.value());
    fills.push_back(color);
  }
  std::vector<std::array<CellBorder, CellFormat::EdgeCount>> borders;
  for (pugi::xml_node b : root.child("borders").children("border")) {
    std::array<CellBorder, CellFormat::EdgeCount> edges;
    const char* names[CellFormat::EdgeCount] = {"left", "top", "bottom", "right"};
    for (int e = 0; e < CellFormat::EdgeCount; ++e) {
      pugi::xml_node edge = b.child(names[e]);
      // An edge element absent from the border gives an empty style, for which LineStyle returns
      // the no-border code.
      edges[e].lineStyle = LineStyle(edge.attribute("style").value());
      if (pugi::xml_attribute rgb = edge.child("color").attribute("rgb")) edges[e].color = FromFileColor(rgb.value());
    }
    borders.push_back(edges);
  }
  // Font 0 is the workbook's base font. An empty fonts list falls back to the Font defaults: size
  // 11 and no name.
  const Font defaultFont = fonts.empty() ? Font() : fonts.front();
  for (pugi::xml_node xf : root.child("cellXfs").children("xf")) {
    CellFormat format;
    auto nf = numFmts.find(xf.attribute("numFmtId").as_int());
    if (nf != numFmts.end()) format.numberFormat = nf->second;
    size_t fontId = xf.attribute("fontId").as_uint();
    // Font 0 and ids past the list leave the cell's font unset. Name and size are copied only
    // where they differ from the base font, so a cell that restates the base font keeps a default
    // format.
    if (fontId > 0 && fontId < fonts.size()) {
      const Font& font = fonts[fontId];
      if (font.name != defaultFont.name) format.fontName = font.name;
      if (font.size != defaultFont.size) format.fontSize = font.size;
      format.fontColor = font.color;
    }
    size_t fillId = xf.attribute("fillId").as_uint();
    // A fill without a solid pattern and an rgb colour holds no colour, so the cell's interior
    // stays unset.
    if (fillId < fills.size()) format.interiorColor = fills[fillId];
    size_t borderId = xf.attribute("borderId").as_uint();
    if (borderId < borders.size())
      for (int e = 0; e < CellFormat::EdgeCount; ++e) format.borders[e] = borders[borderId][e];
    // Alignment is set only when the element exists, and an absent textRotation reads as 0.
    if (pugi::xml_node al = xf.child("alignment")) {
      format.horizontalAlignment = HorizontalAlignment(al.attribute("horizontal").value());
      format.verticalAlignment = VerticalAlignment(al.attribute("vertical").value());
      format.orientation = Orientation(al.attribute("textRotation").as_int());
    }
    styles.xfs.push_back(format);
  }
  return styles;
}

// False when the entry is missing, damaged or too large, or when its text is not well-formed XML.
bool Parse(ZipReader& zip, const std::string& entry, pugi::xml_document& doc, bool& tooLarge) {
  std::string data;
  return zip.ReadEntry(entry, data, tooLarge) && doc.load_buffer(data.data(), data.size());
}

// Used for parts whose size failure needs no separate report.
bool Parse(ZipReader& zip, const std::string& entry, pugi::xml_document& doc) {
  bool tooLarge = false;
  return Parse(zip, entry, doc, tooLarge);
}

void ReadSheet(const pugi::xml_document& doc, const Styles& styles, const std::vector<std::wstring>& shared,
               SheetModel& sheet) {
  pugi::xml_node ws = doc.child("worksheet");
  // Only columns with a width are kept, and the min..max span is clamped to the sheet. For
  // example, min 0 and max 20000 cover column 1 to kMaxCols, while a missing max reads as 0 and
  // sets nothing.
  for (pugi::xml_node col : ws.child("cols").children("col")) {
    if (!col.attribute("width")) continue;
    const long first = std::max(1L, long(col.attribute("min").as_int()));
    const long last = std::min(long(SheetModel::kMaxCols), long(col.attribute("max").as_int()));
    for (long c = first; c <= last; ++c) sheet.SetColumnWidth(c, CharacterWidth(col.attribute("width").as_double()));
  }
  for (pugi::xml_node row : ws.child("sheetData").children("row")) {
    const long rowNumber = row.attribute("r").as_int();
    // Heights are taken only when the row is marked custom and lies inside the sheet.
    if (row.attribute("customHeight").as_bool() && row.attribute("ht") && rowNumber >= 1 &&
        rowNumber <= SheetModel::kMaxRows)
      sheet.SetRowHeight(rowNumber, row.attribute("ht").as_double());
    for (pugi::xml_node c : row.children("c")) {
      long r = 0, k = 0;
      // A cell is placed by its own reference, not by the row's number; a cell without a readable
      // reference is skipped.
      if (!ParseCellRef(c.attribute("r").value(), r, k)) continue;
      size_t s = c.attribute("s").as_uint();
      std::string type = c.attribute("t").value();
      const char* v = c.child("v").text().get();
      if (type == "s") {
        // An index past the shared list leaves the value unset, and strtoul reads an empty value
        // as index 0.
        size_t index = std::strtoul(v, nullptr, 10);
        if (index < shared.size()) sheet.SetText(r, k, shared[index]);
      } else if (type == "inlineStr") {
        sheet.SetText(r, k, SharedText(c.child("is")));
      } else if (type == "str" || type == "e") {
        sheet.SetText(r, k, Wide(v));
      } else if (type == "b") {
        // Booleans become the numbers 0 and 1.
        sheet.SetNumber(r, k, std::strtod(v, nullptr));
      } else if (*v) {
        sheet.SetNumber(r, k, std::strtod(v, nullptr));
      }
      // Style 0 is the default and is not copied; an index past the list is ignored.
      if (s > 0 && s < styles.xfs.size()) sheet.At(r, k).format = styles.xfs[s];
    }
  }
  for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell")) {
    std::string ref = m.attribute("ref").value();
    size_t colon = ref.find(':');
    long r1, c1, r2, c2;
    // Merges whose reference is not two readable cells are skipped.
    if (colon != std::string::npos && ParseCellRef(ref.substr(0, colon).c_str(), r1, c1) &&
        ParseCellRef(ref.substr(colon + 1).c_str(), r2, c2))
      sheet.Merge(CellRect::Normalized(r1, c1, r2, c2));
  }
  if (pugi::xml_node ps = ws.child("pageSetup")) {
    if (ps.attribute("paperSize")) sheet.SetPaperSize(ps.attribute("paperSize").as_int());
    // Landscape is recorded as 2, the value XlsxWriter checks for when saving.
    if (std::string(ps.attribute("orientation").value()) == "landscape") sheet.SetOrientation(2);
  }
}
}  // namespace

bool Read(const std::wstring& path, WorkbookModel& book, std::string& error) {
  ZipReader zip(OfficeFiles::ToNative(path));
  if (!zip.IsOpen()) {
    error = "not a workbook file";
    return false;
  }
  pugi::xml_document workbook, rels;
  // Both the workbook part and its relationships are required; if either is missing, the file is
  // not a workbook.
  if (!Parse(zip, "xl/workbook.xml", workbook) || !Parse(zip, "xl/_rels/workbook.xml.rels", rels)) {
    error = "not a workbook file";
    return false;
  }
  std::map<std::string, std::string> targets;
  // Relationship ids map to part paths, which are relative to xl/ unless they start with a slash.
  for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
    targets[r.attribute("Id").value()] = r.attribute("Target").value();

  std::vector<std::wstring> shared;
  pugi::xml_document sst;
  bool tooLarge = false;
  // Shared strings are optional: a missing part leaves the list empty, and only the tooLarge flag
  // is kept from the attempt.
  if (Parse(zip, "xl/sharedStrings.xml", sst, tooLarge))
    for (pugi::xml_node si : sst.child("sst").children("si")) shared.push_back(SharedText(si));

  Styles styles;
  pugi::xml_document stylesDoc;
  // Styles are optional too and are not read once the shared strings proved too large; either part
  // being too large ends the read.
  if (!tooLarge && Parse(zip, "xl/styles.xml", stylesDoc, tooLarge)) styles = ReadStyles(stylesDoc);
  if (tooLarge) {
    error = "workbook part too large";
    return false;
  }

  // Sheets already in the model are dropped so that the file's sheets replace them.
  book.Sheets().clear();
  pugi::xml_node wb = workbook.child("workbook");
  for (pugi::xml_node s : wb.child("sheets").children("sheet")) {
    // operator[] yields an empty target for an unknown id, and such sheets are skipped.
    std::string target = targets[s.attribute("r:id").value()];
    if (target.empty()) continue;
    // /xl/worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml, and worksheets/sheet1.xml also
    // becomes xl/worksheets/sheet1.xml.
    std::string entry = target[0] == '/' ? target.substr(1) : "xl/" + target;
    pugi::xml_document sheetDoc;
    // One unreadable sheet fails the whole read; sheets added before it remain in the model.
    if (!Parse(zip, entry, sheetDoc, tooLarge)) {
      error = (tooLarge ? "worksheet too large " : "damaged worksheet ") + entry;
      return false;
    }
    auto sheet = book.AddSheet(Wide(s.attribute("name").value()));
    ReadSheet(sheetDoc, styles, shared, *sheet);
  }
  if (book.Sheets().empty()) {
    error = "no worksheets";
    return false;
  }
  // A missing or out-of-range activeTab selects the first sheet.
  int active = wb.child("bookViews").child("workbookView").attribute("activeTab").as_int();
  book.SetActiveSheet(active >= 0 && active < int(book.Sheets().size()) ? active : 0);
  return true;
}
}  // namespace office::XlsxReader
