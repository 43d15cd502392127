// window.h: one application window and its message queue, in the shape of
// the few Win32 calls the engine makes, on SDL2. SDL events become the
// messages of the engine's window procedure:
//   close box, SIGINT, SIGTERM -> WM_CLOSE     exposure        -> WM_PAINT
//   minimise / restore -> WM_SYSCOMMAND SC_MINIMIZE / SC_RESTORE
//   focus gained / lost -> WM_ACTIVATEAPP 1 / 0  mouse motion   -> WM_SETCURSOR
//   key down / up -> WM_KEYDOWN / WM_KEYUP with a virtual-key code
// Messages are queued and reach the procedure through DispatchMessage;
// SendMessage calls it at once. Main thread only.
//
// Limits: one class per name, no child windows, no menus, no character
// messages; SDL sizes the client area, so there is no frame to compute.
// In a web page (platform/browser) the one window is the page's canvas.
#pragma once

#include <cstdint>
#include <string>

#ifdef __EMSCRIPTEN__
struct BrowserCanvas;
struct BrowserCursor;
using HWND = BrowserCanvas*;
using HCURSOR = BrowserCursor*;
#else
struct SDL_Window;
struct SDL_Cursor;
using HWND = SDL_Window*;
using HCURSOR = SDL_Cursor*;
#endif
using UINT = uint32_t;
using DWORD = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_SYSCOMMAND = 0x0112;

constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_COMMAND_MASK = 0xFFF0;  // the low four bits of a system command are the system's own

// Virtual-key codes the pump produces: the keys below, letters as 'A'..'Z'
// and digits as '0'..'9'; any other key arrives as 0.
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_F12 = 0x7B;

// Window styles. WS_POPUP makes a full-screen window at the given size (the
// display switches to the closest mode); WS_THICKFRAME a resizable one.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;

constexpr int SW_SHOWNORMAL = 1;

enum class SystemCursor { Arrow, Wait };
constexpr SystemCursor IDC_ARROW = SystemCursor::Arrow;
constexpr SystemCursor IDC_WAIT = SystemCursor::Wait;

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// What a window class fixes for its windows: the procedure and the cursor
// that default processing of WM_SETCURSOR shows.
struct WNDCLASSEX {
  std::string lpszClassName;
  WNDPROC lpfnWndProc = nullptr;
  HCURSOR hCursor = nullptr;
};

// False when the name is empty, the procedure missing or the name taken.
bool RegisterClassEx(const WNDCLASSEX& windowClass);

// For programs that play without a screen: SDL's offscreen video and silent
// audio, unless the environment names drivers of its own. Takes effect for
// the windows and sound made afterwards.
void PreferHeadlessDrivers();
// The SDL video driver the windows are made with ("x11", "offscreen", ...);
// empty while SDL's video is not up.
std::string VideoDriverName();

// Brings up SDL's video (and the SIGINT/SIGTERM close request) on first use
// and makes a window of the class that presents OpenGL; the procedure gets
// WM_CREATE before this returns. The window stays hidden until ShowWindow
// unless the style has WS_VISIBLE. Null when the class is unknown or SDL
// cannot make the window (LastWindowError says why).
HWND CreateWindow(const std::string& className, const std::string& caption, DWORD style, int x, int y, int width,
                  int height);
std::string LastWindowError();

void ShowWindow(HWND window, int command);
// The caption in the window's title bar.
void SetWindowText(HWND window, const std::string& text);
// Delivers a pending WM_PAINT at once instead of through the queue.
void UpdateWindow(HWND window);
// Hides the window, sends WM_DESTROY and drops its queued messages. The SDL
// window itself lives on until ReleaseWindow, because the device presenting
// into it is released after the message loop has ended.
void DestroyWindow(HWND window);
// Frees the SDL window; if it was not destroyed yet its procedure is not
// called any more. Accepts null.
void ReleaseWindow(HWND window);
// True from CreateWindow until DestroyWindow or ReleaseWindow.
bool IsWindow(HWND window);
// The window's class name, empty for an unknown window.
std::string WindowClassName(HWND window);

// WM_CLOSE destroys the window; WM_SETCURSOR shows the class cursor; every
// other message is left alone.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Looks at the queue without ever blocking: gathers SDL's pending events
// first, then copies the oldest message into msg (removing it with
// PM_REMOVE). False when the queue is empty.
bool PeekMessage(MSG& msg, UINT remove);
// Takes the oldest message, waiting for one if needed. Returns 0 when it is
// WM_QUIT, 1 otherwise.
int GetMessage(MSG& msg);
// Calls the procedure of msg's window; messages for no window (WM_QUIT) or
// a destroyed one are dropped.
LRESULT DispatchMessage(const MSG& msg);
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

HCURSOR LoadCursor(SystemCursor cursor);
// Null hides the cursor.
void SetCursor(HCURSOR cursor);

// Bits per pixel of the display the window is on; 0 when unknown.
int DesktopBitsPerPixel(HWND window);

// A modal error box with an OK button (SDL's own, no toolkit needed). The
// caption and text go to stderr as well, also when no display can show the box.
void MessageBox(HWND owner, const std::string& text, const std::string& caption);

// A message that stops nothing: one line on stderr after the program's
// name (in a web page also a notice beside the show).
void ShowNotice(const std::string& text);
