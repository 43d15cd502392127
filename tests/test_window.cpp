// Window layer: SDL events become the engine's messages, the queue can be
// looked at without taking, default processing closes and quits, signals
// close, and the manual clock wraps like the real one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "clock.h"
#include "window.h"

namespace {
// Drives the window layer with SDL events, posted messages and raised signals, and looks at the
// outcome in two places: what Drain takes off the queue, and what reaches the window procedure,
// which RecordingProc logs here. Drain doesn't dispatch, so a message it takes never shows up in
// this list. SetUp clears the list, so each window test counts from zero.
std::vector<MSG> Received;

// Logs before handing on, so a message sent from within default processing lands after its cause:
// WM_CLOSE, then WM_DESTROY.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Received.push_back(MSG{window, message, wParam, lParam});
  return DefWindowProc(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the window is made, as SDL reads the variable when its video starts. The
    // final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RegisterClassEx(WNDCLASSEX{"WindowTest", RecordingProc, nullptr});
    Window = CreateWindow("WindowTest", "caption", 0, 0, 0, 160, 120);
    ASSERT_TRUE(Window) << LastWindowError();
    Drain();
    Received.clear();
  }
  // Runs even when SetUp fails or a test has already destroyed the window, so the handle may be
  // null or stale here.
  void TearDown() override {
    ReleaseWindow(Window);
    Drain();
  }
  // Takes every message waiting, without dispatching.
  std::vector<MSG> Drain() {
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessage(msg, PM_REMOVE)) taken.push_back(msg);
    return taken;
  }
  HWND Window = nullptr;
};

TEST_F(WindowTest, SdlEventsBecomeMessages) {
  struct Case {
    SDL_Event Event;
    UINT Message;
    WPARAM WParam;
  };
  const Uint32 id = SDL_GetWindowID(Window);
  auto windowEvent = [id](Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = kind;
    return e;
  };
  auto keyEvent = [id](Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.keysym.sym = key;
    return e;
  };
  // Letters arrive from SDL as lower case codes but are expected as upper case ones: 'q' (0x71)
  // becomes 'Q' (0x51). F1 stands for a key without a mapping, which still gives a message, with
  // wParam 0.
  const Case cases[] = {
      {windowEvent(SDL_WINDOWEVENT_CLOSE), WM_CLOSE, 0},
      {windowEvent(SDL_WINDOWEVENT_EXPOSED), WM_PAINT, 0},
      {windowEvent(SDL_WINDOWEVENT_MINIMIZED), WM_SYSCOMMAND, SC_MINIMIZE},
      {windowEvent(SDL_WINDOWEVENT_RESTORED), WM_SYSCOMMAND, SC_RESTORE},
      {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WM_ACTIVATEAPP, 1},
      {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WM_ACTIVATEAPP, 0},
      {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), WM_KEYDOWN, VK_ESCAPE},
      {keyEvent(SDL_KEYUP, SDLK_ESCAPE), WM_KEYUP, VK_ESCAPE},
      {keyEvent(SDL_KEYDOWN, SDLK_q), WM_KEYDOWN, 'Q'},
      {keyEvent(SDL_KEYDOWN, SDLK_F1), WM_KEYDOWN, 0},
      {keyEvent(SDL_KEYDOWN, SDLK_RIGHT), WM_KEYDOWN, VK_RIGHT},
      {keyEvent(SDL_KEYDOWN, SDLK_LEFT), WM_KEYDOWN, VK_LEFT},
      {keyEvent(SDL_KEYDOWN, SDLK_HOME), WM_KEYDOWN, VK_HOME},
      {keyEvent(SDL_KEYDOWN, SDLK_F12), WM_KEYDOWN, VK_F12},
  };
  for (const Case& c : cases) {
    SDL_Event event = c.Event;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    const std::vector<MSG> taken = Drain();
    // Exactly one message per event; stopping here also guards the index below.
    ASSERT_EQ(taken.size(), 1u) << "message " << c.Message;
    EXPECT_EQ(taken[0].hwnd, Window);
    EXPECT_EQ(taken[0].message, c.Message);
    EXPECT_EQ(taken[0].wParam, c.WParam);
  }
}

TEST_F(WindowTest, PeekWithoutRemovalLeavesTheMessageForGetMessage) {
  PostMessage(Window, WM_KEYDOWN, VK_SPACE, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(msg, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(msg, PM_NOREMOVE));
  EXPECT_EQ(GetMessage(msg), 1);
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_FALSE(PeekMessage(msg, PM_NOREMOVE));
}

TEST_F(WindowTest, PaintRequestsCoalesceAndUpdateWindowDeliversAtOnce) {
  PostMessage(Window, WM_PAINT, 0, 0);
  PostMessage(Window, WM_PAINT, 0, 0);
  UpdateWindow(Window);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0].message, WM_PAINT);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowTest, CloseDestroysTheWindowAndDestroyEndsTheLoop) {
  // Never dispatched, so it is missing from Received and must vanish with the window.
  PostMessage(Window, WM_KEYUP, 0, 0);
  SendMessage(Window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(Window));
  ASSERT_EQ(Received.size(), 2u);
  EXPECT_EQ(Received[1].message, WM_DESTROY);
  // The destroyed window's messages are gone; its procedure posted nothing.
  EXPECT_TRUE(Drain().empty());

  PostQuitMessage(0);
  MSG msg;
  // The 0 is what ends a loop that runs while GetMessage is positive.
  EXPECT_EQ(GetMessage(msg), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(DispatchMessage(msg), 0);
}

TEST_F(WindowTest, InterruptAndTerminateBecomeACloseRequest) {
  for (int signal : {SIGINT, SIGTERM}) {
    // The handler has run by the time raise returns, so the request can be drained at once.
    std::raise(signal);
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].hwnd, Window);
    EXPECT_EQ(taken[0].message, WM_CLOSE);
  }
}

TEST_F(WindowTest, UnknownClassMakesNoWindow) {
  EXPECT_EQ(CreateWindow("NoSuchClass", "x", 0, 0, 0, 10, 10), nullptr);
  EXPECT_NE(LastWindowError().find("NoSuchClass"), std::string::npos);
}

TEST(ManualClockTest, WrapsAndSleepAdvancesInsteadOfWaiting) {
  // Starts 16 ms before the 32-bit wrap: of the 100 ms slept, 16 reach zero and 84 (0x54) remain.
  auto clock = std::make_shared<ManualTimeSource>(0xFFFFFFF0u);
  UseTimeSource(clock);
  const uint32_t before = timeGetTime();
  Sleep(100);
  EXPECT_EQ(timeGetTime(), 0x54u);
  // Unsigned subtraction wraps too, so the elapsed time stays right across the overflow.
  EXPECT_EQ(timeGetTime() - before, 100u);
  // The source is set outside the test's own scope, so the manual one must not stay behind for
  // later tests.
  UseTimeSource(nullptr);
}
}  // namespace
