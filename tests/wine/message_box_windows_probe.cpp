// Waits for a message box of the given title, writes its text to standard
// output in UTF-8, and closes it with its OK button; ends once it is gone.
//   message_box_windows_probe <title>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

namespace {

// The control of a message box that holds its text.
constexpr int kMessageText = 0xFFFF;

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) return 2;
  HWND box = nullptr;
  for (int tries = 0; box == nullptr && tries < 1500; ++tries) {
    box = FindWindowW(L"#32770", arguments[1]);
    if (box == nullptr) Sleep(20);
  }
  if (box == nullptr) return 1;
  wchar_t text[4096];
  const int length = GetDlgItemTextW(box, kMessageText, text, 4096);
  char utf8[16384];
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, sizeof utf8, nullptr, nullptr);
  std::fwrite(utf8, 1, static_cast<size_t>(bytes), stdout);
  std::fflush(stdout);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  // Gone before the next look for a box can find it again.
  for (int tries = 0; IsWindow(box) && tries < 500; ++tries) Sleep(20);
  return IsWindow(box) ? 1 : 0;
}
