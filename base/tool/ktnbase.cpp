// ktnbase: the suite's base helpers from the command line.
//
//   ktnbase ini <file> <section> [key]         values of a section (key=value) or of one key
//   ktnbase ini-set <file> <section> <key> <value>
//   ktnbase lines <file>                       the lines of a text file, comments skipped
//   ktnbase write <file> <line>...             writes a text file (GBK, CR LF)
//   ktnbase files <folder> [ext]               regular files of a folder
//   ktnbase dirs <folder>                      sub-folders of a folder
//   ktnbase copy <folder> <target>             copies a folder under the target
//   ktnbase delete <path> [--trash]            deletes a file or tree (or moves it to the trash)
//   ktnbase trace <text>                       sends a text to the trace viewer
//   ktnbase trace-view [count]                 shows trace messages (stops after count)
//
// Paths are the suite's ("C:\..." is the folder of KTN_DRIVE_C). Output is UTF-8.
// Exit code 0 on success, 1 on failure, 2 on bad usage.
#include "DebugUtils.h"
#include "FileUtils.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Print(const CString& text) { std::printf("%s\n", text.ToUtf8().c_str()); }

const char kUsage[] =
    "用法: ktnbase 命令 参数...\n"
    "  ini 文件 节 [键]            列出一节的值 (键=值) 或一个键的值\n"
    "  ini-set 文件 节 键 值       写一个键的值\n"
    "  lines 文件                  文本文件的行 (跳过注释)\n"
    "  write 文件 行...            写文本文件 (GBK, CR LF)\n"
    "  files 目录 [扩展名]         目录中的文件\n"
    "  dirs 目录                   子目录\n"
    "  copy 目录 目标              把目录复制到目标下\n"
    "  delete 路径 [--trash]       删除文件或目录 (或移到回收站)\n"
    "  trace 文本                  把文本发给调试信息查看器\n"
    "  trace-view [条数]           显示调试信息 (到条数为止)\n"
    "路径是套件的路径 (\"C:\\...\" 是 KTN_DRIVE_C 的目录)。输出为 UTF-8。\n"
    "退出状态: 0 成功; 1 失败; 2 用法有误。\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int TraceView(int count) {
  std::string path = ktn::trace::SocketPath();
  int viewer = ktn::trace::Listen();
  if (viewer < 0) {
    std::fprintf(stderr, "无法监听 %s\n", path.c_str());
    return 1;
  }
  std::fprintf(stderr, "等待调试信息: %s\n", path.c_str());
  for (int n = 0; count <= 0 || n < count; ++n) {
    DWORD tag = 0;
    std::string text;
    if (!ktn::trace::Receive(viewer, tag, text)) continue;
    std::printf("%s", CodePage::ToUtf8(CodePage::FromAnsi(text)).c_str());
    if (text.empty() || text.back() != '\n') std::printf("\n");
    std::fflush(stdout);
  }
  ktn::trace::StopListening(viewer);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string cmd = argv[1];
  if (cmd == "-h" || cmd == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::vector<CString> a;
  for (int i = 2; i < argc; ++i) a.emplace_back(argv[i]);
  if (cmd == "ini" && (a.size() == 2 || a.size() == 3)) {
    CStringArray keys, values;
    if (a.size() == 3) keys.Add(a[2]);
    FileUtils::ReadIni(a[1], keys, values, a[0]);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) Print(a.size() == 3 ? values[i] : keys[i] + _T("=") + values[i]);
    return 0;
  }
  if (cmd == "ini-set" && a.size() == 4) {
    CStringArray keys, values;
    keys.Add(a[2]);
    values.Add(a[3]);
    FileUtils::WriteIni(a[1], keys, values, a[0]);
    CStringArray check, got;
    check.Add(a[2]);
    FileUtils::ReadIni(a[1], check, got, a[0]);
    return got[0] == a[3] ? 0 : 1;
  }
  if (cmd == "lines" && a.size() == 1) {
    CStringArray lines;
    if (FileUtils::ReadTextFileToStringArray(a[0], lines, true) != OV::FO_Success) {
      std::fprintf(stderr, "无法读取文件 %s\n", a[0].ToUtf8().c_str());
      return 1;
    }
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) Print(lines[i]);
    return 0;
  }
  if (cmd == "write" && a.size() >= 1) {
    CStringArray lines;
    for (size_t i = 1; i < a.size(); ++i) lines.Add(a[i]);
    return FileUtils::WriteStringArrayToTextFile(a[0], lines, false) == OV::FO_Success ? 0 : 1;
  }
  if ((cmd == "files" && (a.size() == 1 || a.size() == 2)) || (cmd == "dirs" && a.size() == 1)) {
    CStringArray names;
    if (cmd == "files")
      FileUtils::GetPathFiles(a[0], names, _T("*"), a.size() == 2 ? a[1].GetString() : _T("*"), true);
    else
      FileUtils::GetPathDirs(a[0], names, _T("*"), _T("*"), true);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) Print(names[i]);
    return 0;
  }
  if (cmd == "copy" && a.size() == 2) return FileUtils::CopyTree(a[0], a[1], true) ? 0 : 1;
  if (cmd == "delete" && (a.size() == 1 || (a.size() == 2 && a[1] == _T("--trash"))))
    return FileUtils::DeleteTree(a[0], a.size() == 2) ? 0 : 1;
  if (cmd == "trace" && a.size() == 1) {
    if (!ktn::trace::ViewerPresent()) std::fprintf(stderr, "没有调试信息查看器在运行\n");
    DebugUtils::DebugPrintf(_T("%s\n"), a[0].GetString());
    return 0;
  }
  if (cmd == "trace-view" && a.size() <= 1) return TraceView(a.empty() ? 0 : _wtoi(a[0]));
  return Usage();
}
