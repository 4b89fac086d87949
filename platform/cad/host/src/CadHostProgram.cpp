#include "CadHostProgram.h"

#include "CadHostHeap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <win/CodePage.h>
#include <win/Paths.h>
#include <win/Process.h>

#include "cad/AcRxDynamicLinker.h"
#include "cad/CadHostRegistry.h"
#include "cad/CadDrawingView.h"
#include "cad/CadDxfReader.h"
#include "cad/CadHost.h"
#include "cad/CadHostWindows.h"
#include "cad/CadPathText.h"
#include "cad/CadSavedView.h"
#include "cad/CadTextMetrics.h"

#include "cad/CadDesktopSession.h"
#include "cad/CadWindowParts.h"

bool CadHostProgram::ParseArguments(const std::vector<std::wstring>& args, Options& o, std::wstring& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    auto value = [&](std::wstring& out) {
      if (i + 1 >= args.size()) {
        error = L"选项 " + a + L" 缺少参数";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::wstring v;
    if (a == L"-s" || a == L"--script") {
      if (!value(o.script)) return false;
    } else if (a == L"-o" || a == L"--save") {
      if (!value(o.saveAs)) return false;
    } else if (a == L"-p" || a == L"--support") {
      if (!value(v)) return false;
      size_t pos = 0;
      while (pos <= v.size()) {
        size_t semi = v.find(L';', pos);
        std::wstring one = v.substr(pos, semi == std::wstring::npos ? std::wstring::npos : semi - pos);
        if (!one.empty()) o.support.push_back(one);
        if (semi == std::wstring::npos) break;
        pos = semi + 1;
      }
    } else if (a == L"-l" || a == L"--load") {
      if (!value(v)) return false;
      o.load.push_back(v);
    } else if (a == L"--png") {
      if (!value(o.png)) return false;
    } else if (a == L"--size") {
      if (!value(v)) return false;
      // WxH, each a whole number of pixels from 1 to the largest picture.
      int w = 0, h = 0;
      wchar_t rest = 0;
      if (std::swscanf(v.c_str(), L"%dx%d%lc", &w, &h, &rest) != 2 || w < 1 || h < 1 || w > CadDrawingView::kMaxSide ||
          h > CadDrawingView::kMaxSide) {
        error = L"图像尺寸无效: " + v;
        return false;
      }
      o.pngWidth = w;
      o.pngHeight = h;
    } else if (a == L"--gui") {
      o.desktop = true;
    } else if (a == L"--display") {
      if (!value(o.display)) return false;
      o.desktop = true;
    } else if (a == L"-i" || a == L"--interactive") {
      o.interactive = true;
    } else if (a == L"--recover") {
      o.recover = true;
    } else if (a == L"-h" || a == L"--help") {
      o.help = true;
    } else if (!a.empty() && a[0] == L'-') {
      error = L"未知选项: " + a;
      return false;
    } else if (o.drawing.empty()) {
      o.drawing = a;
    } else {
      error = L"只能打开一个图形: " + a;
      return false;
    }
  }
  return true;
}

std::wstring CadHostProgram::Usage() {
  return L"用法: cadhost [选项] [图形.dxf]\n"
         L"  -s, --script 文件     运行脚本（每行或每个词一个回答）\n"
         L"  -o, --save 文件       结束时把图形保存为 DXF (R2000)\n"
         L"  -p, --support 目录;…  加在支持路径前面的目录\n"
         L"  -l, --load 应用程序   启动时加载的应用程序 (.arx)\n"
         L"  -i, --interactive     脚本之后继续读终端\n"
         L"      --recover         打开损坏的图形中能读的部分，并列出跳过的内容\n"
         L"      --png 文件        结束时把当前视图写成 PNG 图像（不读终端，除非给了 -i）\n"
         L"      --size 宽x高      图像的像素尺寸（默认 1024x768）\n"
         L"      --gui             在桌面上（DISPLAY 指定的显示）打开主窗口：图形视图和命令行，\n"
         L"                        代替终端（有脚本时在脚本之后）\n"
         L"      --display 显示    同 --gui，使用指定的 X11 显示（如 :1）\n"
         L"                        （桌面上：空格或在图形中单击右键同回车，什么也没输入时重复上一个\n"
         L"                        命令；上、下键调出输入过的行；F2 打开整个命令历史的文本窗口）\n"
         L"错误写到标准错误。退出状态: 0 全部正常；1 选项有误；2 无法打开图形或脚本；\n"
         L"3 无法保存图形；4 命令行上出了错（未知命令、无效回答、保存失败等）；5 无法写出图像；\n"
         L"6 无法打开显示。\n";
}

bool CadHostProgram::ReadScript(const std::wstring& file, std::wstring& text, std::wstring& error) {
  std::string native = ktn::paths::Native(file);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) {
    error = L"找不到脚本文件: " + file;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = L"脚本不是文件: " + file;
    return false;
  }
  // Read with the C library rather than a stream: the host's start would otherwise pay for the
  // stream library's locale set-up on every run, with or without a script.
  std::string bytes;
  FILE* in = std::fopen(native.c_str(), "rb");
  bool readWhole = in != nullptr;
  if (in) {
    char buffer[16384];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, got);
    readWhole = !std::ferror(in);
    std::fclose(in);
  }
  if (!readWhole) {
    // An empty file reads as nothing: that is a script without answers, not an error.
    if (st.st_size != 0) {
      error = L"无法读取脚本文件: " + file;
      return false;
    }
    bytes.clear();
  }
  text = CodePage::DecodeText(bytes);
  if (!text.empty() && text.back() != L'\n') text += L'\n';
  return true;
}

int CadHostProgram::Run(const Options& o, const std::wstring& programFolder) {
  CadHost& host = CadHost::instance();
  CadCommandLine& h = host.commandLine();
  h.setEchoFile(stdout);
  h.setErrorFile(stderr);
  // The script is read first: one that cannot be read runs nothing and saves nothing.
  std::wstring script, error;
  if (!o.script.empty() && !ReadScript(o.script, script, error)) {
    h.printError(error + L"\n");
    return 2;
  }
  CadHostWindows::Scope windows;
  // The host presents itself in the registry store as an installed product; its profile gives
  // the support path, its Applications key the applications to load at start.
  if (!CadHostRegistry::Register(programFolder, {programFolder}))
    h.printError(L"无法写入注册表: " + CadHostRegistry::ProductPath() + L"\n");
  for (const auto& s : o.support) host.supportPath().add(s);
  host.supportPath().setPreference(CadHostRegistry::SupportPathText());
  host.supportPath().add(programFolder);

  // A run that works on the drawing (a script, a picture, the desktop) has the text font loaded
  // on a thread of its own while the drawing's objects are made (where the process may run on
  // more than one processor): the first text measured (the opening view of a drawing that kept
  // none, a text's box) would otherwise wait for it. A run that only reads the drawing and
  // writes it again measures no text.
  const bool works = !o.script.empty() || !o.png.empty() || o.desktop || o.interactive;
  if (!o.drawing.empty() && works && ktn::process::AllowedProcessors() > 1)
    CadDxfReader::setWorkBesideReading([] { CadTextMetrics::measure(L"H", 1.0); });
  if (!o.drawing.empty()) {
    struct stat drawing;
    if (::stat(ktn::paths::Native(o.drawing).c_str(), &drawing) == 0 && S_ISREG(drawing.st_mode))
      CadHostHeap::ExpectDrawing((unsigned long long)drawing.st_size);
  }
  const Acad::ErrorStatus opened = host.openDrawing(o.drawing, o.recover);
  CadDxfReader::finishWorkBesideReading();
  if (opened != Acad::eOk) return 2;
  std::vector<std::wstring> apps = CadHostRegistry::StartupApplications();
  apps.insert(apps.end(), o.load.begin(), o.load.end());
  for (const auto& app : apps) acrxLoadModule(app.c_str(), true);
  host.commands().reportCommandLine();

  // A run for a picture reads no terminal: it draws what the drawing and its script give.
  bool terminal = !o.desktop && ((o.script.empty() && o.png.empty()) || o.interactive);
  // The desktop comes from the windows library, opened only for it.
  std::unique_ptr<CadDesktopSession> desktop;
  if (o.desktop) {
    std::wstring displayError = L"无法打开窗口库";
    CadWindowParts* parts = CadHostWindows::parts();
    if (parts) desktop = parts->newDesktop();
    if (!desktop || !desktop->start(o.display, displayError)) {
      h.printError(displayError + L"\n");
      acDocManager->closeAll();
      acrxDynamicLinker->unloadAll();
      return 6;
    }
    h.setInputProvider([session = desktop.get(), &h](std::wstring& more) { return session->nextInput(h, more); });
  }
  if (!o.script.empty()) h.queueScript(script);
  if (terminal) {
    h.setInputProvider([](std::wstring& more) {
      std::string line;
      int c;
      while ((c = std::getc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
      if (c == EOF && line.empty()) return false;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      more = CodePage::DecodeText(line) + L"\n";
      return true;
    });
  }
  host.commands().run();
  // A display that went away ends the program as closing its frame does: what -o names is saved.
  const bool displayLost = desktop && desktop->displayLost();
  if (displayLost) h.print(L"与显示的连接已断开，程序结束。\n");

  int code = h.errorCount() > 0 ? 4 : 0;
  if (!o.png.empty()) {
    std::wstring pngError;
    if (!CadDrawingView::writeCurrentPng(o.png, o.pngWidth, o.pngHeight, pngError)) {
      h.printError(pngError + L"\n");
      code = 5;
    }
  }
  if (!o.saveAs.empty()) {
    AcApDocument* doc = curDoc();
    // the drawing keeps the view it was left at
    if (doc) CadSavedView::keep(doc->database(), host.variables().view());
    if (!doc || doc->database()->saveAs(o.saveAs.c_str()) != Acad::eOk) {
      h.printError(L"无法保存图形: " + CadPathText::shown(o.saveAs) + L"\n" + (doc ? doc->database()->lastError() : L"") + L"\n");
      code = 3;
    } else {
      host.reactors().saveComplete(doc->database(), o.saveAs);
      if (displayLost) h.print(L"图形已保存: " + CadPathText::shown(o.saveAs) + L"\n");
    }
  } else if (displayLost) {
    h.print(L"没有指定 -o，图形没有保存。\n");
  }
  if (desktop) desktop->stop();
  // The drawings close while the applications are still there to hear of it; their objects
  // are left to the system, which takes the process's memory back at once.
  if (!CadHostHeap::MustFreeAll()) acDocManager->setAbandonOnClose(true);
  acDocManager->closeAll();
  acDocManager->setAbandonOnClose(false);
  acrxDynamicLinker->unloadAll();
  return code;
}
