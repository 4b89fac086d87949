/*
 * Answers FormatMessageW only for system message texts, looked up by code in a fixed table of
 * Chinese wordings; the source, language and insert arguments are ignored. TextOf folds a wrapped
 * Win32 result code back to its plain error before searching, and FormatMessageW copies the found
 * text plus a trailing line break into the caller's buffer.
 */
#include <win/FormatMessage.h>

#include <cwchar>

namespace {

struct SystemText {
  DWORD code;
  const wchar_t* text;
};

// The texts of the codes the platform gives, as a Chinese system words them.
constexpr SystemText kTexts[] = {
    {0, L"操作成功完成。"},
    {1, L"函数不正确。"},
    {2, L"系统找不到指定的文件。"},
    {3, L"系统找不到指定的路径。"},
    {5, L"拒绝访问。"},
    {6, L"句柄无效。"},
    {8, L"存储空间不足，无法处理此命令。"},
    {13, L"数据无效。"},
    {14, L"存储空间不足，无法完成此操作。"},
    {87, L"参数错误。"},
    {122, L"传递给系统调用的数据区域太小。"},
    {126, L"找不到指定的模块。"},
    {127, L"找不到指定的程序。"},
    {183, L"当文件已存在时，无法创建该文件。"},
    {1460, L"由于超时时间已过，该操作返回。"},
    {0x80004001, L"未实现"},
    {0x80004002, L"不支持此接口"},
    {0x80004003, L"无效指针"},
    {0x80004005, L"未指定的错误"},
    {0x8000FFFF, L"灾难性故障"},
    {0x80010108, L"被调用的对象已与其客户端断开连接。"},
    {0x8001011F, L"由于超时时间已过，该操作返回。"},
    {0x80020003, L"找不到成员。"},
    {0x80020005, L"类型不匹配。"},
    {0x80020006, L"未知名称。"},
    {0x80020009, L"发生意外。"},
    {0x8002000E, L"参数数目无效。"},
    {0x8002000F, L"参数不可选。"},
};

const wchar_t* TextOf(DWORD code) {
  // A Win32 error wrapped as a result code has the error's text.
  if ((code & 0xFFFF0000u) == 0x80070000u) code &= 0xFFFFu;
  // A linear search; an unknown code gives null, which FormatMessageW reports as
  // ERROR_MR_MID_NOT_FOUND.
  for (const SystemText& t : kTexts)
    if (t.code == code) return t.text;
  return nullptr;
}

}  // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, va_list*) {
  // Only FORMAT_MESSAGE_FROM_SYSTEM into a caller's buffer is served; asking for an allocated
  // buffer, a string source or a module source fails.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) ||
      (flags & (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
      !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const wchar_t* text = TextOf(messageId);
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  size_t length = std::wcslen(text) + 2;  // with the system's line break
  // The returned count leaves out the terminator, so the buffer needs one more: a 5-character text
  // gives length 7 and needs a size of at least 8.
  if (size < length + 1) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::wcscpy(buffer, text);
  std::wcscat(buffer, L"\r\n");
  return static_cast<DWORD>(length);
}
