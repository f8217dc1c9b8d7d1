// window_probe.exe: what the window test reads from and does to Wine's
// windows through the Win32 calls, for the shell script that drives the real
// input with xdotool.
//   controls TITLE   every control of the top-level window TITLE (class
//                    TVireoForm1): id, class, visible, enabled, screen rect,
//                    text; list items, tabs and the page control's choice too
//   dialog TITLE     the controls of a dialog box titled TITLE: class, screen
//                    rect and text, one a line
//   children TITLE   the same for any top-level window titled TITLE
//   rect TITLE       the outer rectangle of the top-level window TITLE
//   close TITLE      posts WM_CLOSE to the top-level window TITLE
//   target           opens "Probe target" with a standard button and keeps it
//                    open until standard input ends
// Exit 0, or 1 when the window is not there.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// WM_GETTEXT: another process's edit controls answer with their text.
std::wstring TextOf(HWND window) {
  wchar_t text[1024] = L"";
  DWORD_PTR length = 0;
  if (::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                            &length) == 0)
    return {};
  return std::wstring(text, static_cast<std::size_t>(length));
}

// A message that fills a RECT, sent to a control of another process: the
// RECT lives in that process's memory.
RECT RemoteRect(HWND control, UINT message, WPARAM wParam) {
  RECT rect{};
  DWORD processId = 0;
  ::GetWindowThreadProcessId(control, &processId);
  HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (process == nullptr) return rect;
  void* remote = ::VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
  if (remote != nullptr) {
    ::WriteProcessMemory(process, remote, &rect, sizeof rect, nullptr);
    ::SendMessageW(control, message, wParam, reinterpret_cast<LPARAM>(remote));
    ::ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr);
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  ::CloseHandle(process);
  ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256];
  const int length = ::GetClassNameW(window, name, 256);
  return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

struct Search {
  std::wstring title;
  std::wstring className;  // empty: any
  HWND found = nullptr;
};

HWND FindTopLevel(const std::wstring& title, const std::wstring& className) {
  Search search{title, className, nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (TextOf(window) == s->title && (s->className.empty() || ClassOf(window) == s->className) &&
            ::IsWindowVisible(window)) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void PrintRect(const char* head, const RECT& r, const std::wstring& text) {
  std::printf("%s %ld %ld %ld %ld %s\n", head, r.left, r.top, r.right, r.bottom, Utf8(text).c_str());
}

void PrintControl(HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  const std::wstring className = ClassOf(control);
  std::printf("control %d %s %d %d %ld %ld %ld %ld %s\n", ::GetDlgCtrlID(control), Utf8(className).c_str(),
              ::IsWindowVisible(control) ? 1 : 0, ::IsWindowEnabled(control) ? 1 : 0, r.left, r.top, r.right,
              r.bottom, Utf8(TextOf(control)).c_str());
  const int id = ::GetDlgCtrlID(control);
  if (className == L"ListBox") {
    const auto count = ::SendMessageW(control, LB_GETCOUNT, 0, 0);
    const auto selected = ::SendMessageW(control, LB_GETCURSEL, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t text[1024] = L"";
      ::SendMessageW(control, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      const RECT item = RemoteRect(control, LB_GETITEMRECT, static_cast<WPARAM>(i));
      std::printf("item %d %d %ld %ld %ld %ld %s\n", id, i == selected ? 1 : 0, item.left, item.top, item.right,
                  item.bottom, Utf8(text).c_str());
    }
  } else if (className == L"SysTabControl32") {
    std::printf("page %d\n", static_cast<int>(::SendMessageW(control, TCM_GETCURSEL, 0, 0)));
    const auto count = ::SendMessageW(control, TCM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      const RECT item = RemoteRect(control, TCM_GETITEMRECT, static_cast<WPARAM>(i));
      std::printf("tab %d %ld %ld %ld %ld\n", static_cast<int>(i), item.left, item.top, item.right, item.bottom);
    }
  } else if (className == L"ComboBox") {
    const auto selected = ::SendMessageW(control, CB_GETCURSEL, 0, 0);
    wchar_t text[256] = L"";
    if (selected >= 0) ::SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    std::printf("choice %d %d %s\n", id, static_cast<int>(selected), Utf8(text).c_str());
  } else if (className == L"Button") {
    std::printf("checked %d %d\n", id, ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
  }
}

int Controls(const std::wstring& title) {
  HWND window = FindTopLevel(title, L"TVireoForm1");
  if (window == nullptr) return 1;
  PrintRect("window", [&] { RECT r{}; ::GetWindowRect(window, &r); return r; }(), title);
  ::EnumChildWindows(
      window, [](HWND control, LPARAM) -> BOOL { PrintControl(control); return TRUE; }, 0);
  return 0;
}

// The children of a top-level window: "CLASS LEFT TOP RIGHT BOTTOM TEXT"
// (screen coordinates), one a line.
int Children(const std::wstring& title, const std::wstring& className) {
  HWND window = FindTopLevel(title, className);
  if (window == nullptr) return 1;
  ::EnumChildWindows(
      window,
      [](HWND control, LPARAM) -> BOOL {
        RECT r{};
        ::GetWindowRect(control, &r);
        // One line per control: line breaks in a text become blanks.
        std::string text = Utf8(TextOf(control));
        for (char& c : text)
          if (c == '\n' || c == '\r') c = ' ';
        std::printf("%s %ld %ld %ld %ld %s\n", Utf8(ClassOf(control)).c_str(), r.left, r.top, r.right, r.bottom,
                    text.c_str());
        return TRUE;
      },
      0);
  return 0;
}

int Rect(const std::wstring& title) {
  HWND window = FindTopLevel(title, L"");
  if (window == nullptr) return 1;
  RECT r{};
  ::GetWindowRect(window, &r);
  std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  return 0;
}

int Close(const std::wstring& title) {
  HWND window = FindTopLevel(title, L"TVireoForm1");
  if (window == nullptr) return 1;
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

// A hot key's message as the system posts it on a press: to the window the
// program registered its hot keys on (Wine delivers no press of Print Screen).
int PostHotKey(int id, UINT virtualKey) {
  HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, nullptr, L"Snaplark hot keys");
  if (window == nullptr) return 1;
  return ::PostMessageW(window, WM_HOTKEY, static_cast<WPARAM>(id), MAKELPARAM(0, virtualKey)) != FALSE ? 0 : 1;
}

// A titled window with a standard button, until standard input ends.
int Target() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"ProbeTarget";
  ::RegisterClassW(&windowClass);
  HWND window = ::CreateWindowExW(0, L"ProbeTarget", L"Probe target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 520,
                                  360, 240, nullptr, nullptr, instance, nullptr);
  ::CreateWindowExW(0, L"BUTTON", L"Probe button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 40, 50, 160, 40, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), instance, nullptr);
  ::UpdateWindow(window);
  std::printf("ready\n");
  std::fflush(stdout);
  // Standard input's end (the script closing its pipe) ends the window.
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE thread = ::CreateThread(
      nullptr, 0,
      [](LPVOID data) -> DWORD {
        char buffer[64];
        DWORD read = 0;
        while (::ReadFile(static_cast<HANDLE>(data), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        }
        return 0;
      },
      input, 0, nullptr);
  for (;;) {
    if (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) break;
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  ::DestroyWindow(window);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && std::wstring(argv[1]) == L"target") return Target();
  if (argc >= 2 && std::wstring(argv[1]) == L"print-key") return PostHotKey(51658, VK_SNAPSHOT);
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_probe controls|dialog|children|rect|close TITLE | print-key | target\n");
    return 2;
  }
  const std::wstring command = argv[1], title = argv[2];
  if (command == L"controls") return Controls(title);
  if (command == L"dialog") return Children(title, L"#32770");
  if (command == L"children") return Children(title, L"");
  if (command == L"rect") return Rect(title);
  if (command == L"close") return Close(title);
  return 2;
}
