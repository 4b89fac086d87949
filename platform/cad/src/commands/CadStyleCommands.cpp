/*
 * Runs the -STYLE command. It asks for a style name, where "?" lists the styles and a new name
 * must be one a record accepts. The existing style's values, or a new record's defaults, are
 * copied into a scratch record that supplies every prompt's default. After font, height, width,
 * slant and the backward and upside-down flags, it adds a record or opens the existing one for
 * write, then makes the style current. Angles are asked in degrees and stored in radians.
 */
#include "commands/CadStyleCommands.h"

#include <cmath>
#include <cwchar>

#include "cad/AcDbEntities.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/CadCommandLine.h"
#include "cad/CadInputValue.h"
#include "cad/CadSelection.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

std::wstring fixed(double v, int decimals) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.*f", decimals, v);
  return buf;
}

std::wstring styleName(AcDbObjectId id) {
  AcDbObjectPointer<AcDbTextStyleTableRecord> s(id, AcDb::kForRead);
  // A style that cannot be opened is shown as "Standard".
  return s.openStatus() == Acad::eOk ? s->name() : L"Standard";
}
}  // namespace

int CadStyleCommands::askNumber(const std::wstring& prompt, double dflt, double low, bool lowOpen, double high,
                                const std::wstring& error, double& out) {
  while (true) {
    CadAnswer a = m_commandLine.prompt(prompt);
    if (a.cancelled()) return RTCAN;
    // An empty answer gives the default without checking it against the range.
    if (a.kind == CadAnswer::Text && a.text.empty()) {
      out = dflt;
      return RTNORM;
    }
    double v;
    // answerNumber reads the number; the range check is open at low only when lowOpen is set.
    if (CadInputValue::answerNumber(a, v) && (lowOpen ? v > low : v >= low) && v <= high) {
      out = v;
      return RTNORM;
    }
    m_commandLine.printError(error);
  }
}

int CadStyleCommands::askYesNo(const std::wstring& prompt, bool dflt, bool& out) {
  while (true) {
    CadAnswer a = m_commandLine.prompt(prompt);
    if (a.cancelled()) return RTCAN;
    if (a.kind == CadAnswer::Text && a.text.empty()) {
      out = dflt;
      return RTNORM;
    }
    std::wstring kw;
    // cadMatchKeyword maps the answer to "Yes" or "No"; anything else asks again.
    if (a.kind == CadAnswer::Text && cadMatchKeyword(a.text, L"Yes No", kw)) {
      out = kw == L"Yes";
      return RTNORM;
    }
    m_commandLine.printError(L"无效选项关键字。\n");
  }
}

void CadStyleCommands::listStyles() {
  AcDbTextStyleTablePointer t(db(), AcDb::kForRead);
  if (t.openStatus() != Acad::eOk) return;
  for (const AcDbObjectId& id : t->recordIds()) {
    // Invalid, erased or unopenable records are skipped without a message.
    if (!id.isValid() || id.isErased()) continue;
    AcDbObjectPointer<AcDbTextStyleTableRecord> s(id, AcDb::kForRead);
    if (s.openStatus() != Acad::eOk) continue;
    const ACHAR* font;
    s->fileName(font);
    m_commandLine.print(L"样式名: \"" + s->name() + L"\"  字体文件: " + font + L"\n   高度: " +
                        fixed(s->textSize(), 4) + L"  宽度因子: " + fixed(s->xScale(), 4) + L"  倾斜角度: " +
                        fixed(s->obliquingAngle() * 180 / kPi, 0) + L"\n");
  }
}

int CadStyleCommands::textStyle() {
  if (!db()) return RTERROR;
  std::wstring name;
  AcDbObjectId existing;
  while (true) {
    // Read again on each pass, so the default follows the current style.
    std::wstring current = styleName(db()->textstyle());
    CadAnswer a = m_commandLine.prompt(L"输入文字样式名或 [?] <" + current + L">: ");
    if (a.cancelled()) return RTCAN;
    if (a.kind != CadAnswer::Text) {
      m_commandLine.printError(L"无效的样式名。\n");
      continue;
    }
    if (a.text == L"?") {
      listStyles();
      continue;
    }
    name = a.text.empty() ? current : a.text;
    AcDbTextStyleTablePointer t(db(), AcDb::kForRead);
    if (t.openStatus() != Acad::eOk) return RTERROR;
    // A name that is not found leaves existing null, which marks a new style.
    if (t->getAt(name.c_str(), existing) != Acad::eOk) existing = AcDbObjectId();
    // A new name must be one a style may have.
    AcDbTextStyleTableRecord probe;
    // The scratch record only checks that a new name is valid; it is never added.
    if (existing.isNull() && probe.setName(name.c_str()) != Acad::eOk) {
      m_commandLine.printError(L"无效的样式名。\n");
      continue;
    }
    break;
  }
  // The answers start from the style's values (those of a new style for a new name).
  AcDbTextStyleTableRecord values;
  if (!existing.isNull()) {
    AcDbObjectPointer<AcDbTextStyleTableRecord> s(existing, AcDb::kForRead);
    if (s.openStatus() != Acad::eOk) return RTERROR;
    // The name is taken from the record, so the style keeps its name as stored.
    name = s->name();
    const ACHAR *font, *big;
    s->fileName(font);
    s->bigFontFileName(big);
    values.setFileName(font);
    values.setBigFontFileName(big);
    values.setTextSize(s->textSize());
    values.setXScale(s->xScale());
    values.setObliquingAngle(s->obliquingAngle());
    values.setFlagBits(s->flagBits());
    m_commandLine.print(L"现有样式。\n");
  } else {
    m_commandLine.print(L"新样式。\n");
  }
  const ACHAR* font;
  values.fileName(font);
  CadAnswer f = m_commandLine.prompt(L"指定完整的字体名或字体文件名 (TTF 或 SHX) <" + std::wstring(font) + L">: ");
  if (f.cancelled()) return RTCAN;
  // The font file is not checked; an empty answer keeps the current font.
  std::wstring fontFile = f.text.empty() ? std::wstring(font) : f.text;
  double height, width, slant;
  bool backward, upsideDown;
  // The questions are asked in turn, and the first cancel ends the command. Height may be 0, width
  // must be above 0 and at most 100, and slant runs from -85 to 85 degrees.
  if (askNumber(L"指定文字高度 <" + fixed(values.textSize(), 4) + L">: ", values.textSize(), 0, false, 1e100,
                L"需要不小于零的数值。\n", height) == RTCAN ||
      askNumber(L"指定宽度因子 <" + fixed(values.xScale(), 4) + L">: ", values.xScale(), 0, true, 100,
                L"需要大于 0 且不大于 100 的数值。\n", width) == RTCAN ||
      askNumber(L"指定文字倾斜角度 <" + fixed(values.obliquingAngle() * 180 / kPi, 0) + L">: ",
                values.obliquingAngle() * 180 / kPi, -85, false, 85, L"需要 -85 到 85 之间的角度。\n",
                slant) == RTCAN ||
      askYesNo(std::wstring(L"是否反向显示文字? [是(Y)/否(N)] <") + ((values.flagBits() & 2) ? L"是" : L"否") + L">: ",
               (values.flagBits() & 2) != 0, backward) == RTCAN ||
      askYesNo(std::wstring(L"是否颠倒显示文字? [是(Y)/否(N)] <") + ((values.flagBits() & 4) ? L"是" : L"否") + L">: ",
               (values.flagBits() & 4) != 0, upsideDown) == RTCAN)
    return RTCAN;
  auto apply = [&](AcDbTextStyleTableRecord* s) {
    s->setFileName(fontFile.c_str());
    s->setTextSize(height);
    s->setXScale(width);
    s->setObliquingAngle(slant * kPi / 180);
    // Bit 2 is backward and bit 4 upside-down; ~6 clears both and keeps the others. Flags 5 with
    // backward only give (5 & ~6) | 2 = 3.
    s->setFlagBits((Adesk::UInt8)((s->flagBits() & ~6) | (backward ? 2 : 0) | (upsideDown ? 4 : 0)));
  };
  AcDbObjectId id = existing;
  if (id.isNull()) {
    AcDbTextStyleTablePointer t(db(), AcDb::kForWrite);
    if (t.openStatus() != Acad::eOk) return RTERROR;
    // The new record belongs to this code until add succeeds: it is deleted on failure and closed
    // after success.
    auto* s = new AcDbTextStyleTableRecord();
    s->setName(name.c_str());
    apply(s);
    if (t->add(id, s) != Acad::eOk) {
      delete s;
      m_commandLine.printError(L"无法添加文字样式 \"" + name + L"\"。\n");
      return RTERROR;
    }
    s->close();
  } else {
    AcDbObjectPointer<AcDbTextStyleTableRecord> s(id, AcDb::kForWrite);
    if (s.openStatus() != Acad::eOk) return RTERROR;
    apply(s.object());
  }
  // Both new and changed styles become current.
  if (db()->setTextstyle(id) != Acad::eOk) return RTERROR;
  m_commandLine.print(L"\"" + name + L"\" 是当前文字样式。\n");
  return RTNORM;
}
