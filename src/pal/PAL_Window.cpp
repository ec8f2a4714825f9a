#include "pal/PAL_Window.h"
#include "pal/PAL_PressLatch.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Core_File.h"
#include "pal/PAL_Failure.h"
#include "pal/PAL_Icon.h"
#include "pal/PAL_WindowArea.h"

namespace PAL {
namespace {

// The key under which an SDL window keeps its PAL::Window.
constexpr const char* kWindowDataKey = "PAL::Window";
constexpr std::uint64_t kMaxIconFileSize = 16u * 1024u * 1024u;

// Main thread only, like every window call.
std::uint64_t g_windowsMade = 0;
std::uint64_t g_videoStarts = 0;
std::uint64_t g_pumps = 0;

// Every window alive, for the pump's look at their frames.
std::vector<Window*>& LiveWindows() {
    static std::vector<Window*> windows;
    return windows;
}

void ReleaseContextOf(SDL_Window* handle, const char* enclosingFunction) {
    if (SDL_GL_GetCurrentContext() != nullptr && SDL_GL_GetCurrentWindow() == handle) {
        RecordApiCall("SDL_GL_MakeCurrent", enclosingFunction, __LINE__, "PAL_Window");
        CheckApiCall(SDL_GL_MakeCurrent(handle, nullptr) != 0);
    }
}

using Frame = FrameExtents;

FrameQuery& FrameOverride() {
    static FrameQuery query;
    return query;
}

// On X11 SDL keeps the frame extents the window manager last published (_NET_FRAME_EXTENTS), read
// as the pump meets their change, and places a window by them: the same numbers serve here.
Frame FrameOf(SDL_Window* handle) {
    Frame frame;
    if (!handle) return frame;
    bool known = false;
    if (const FrameQuery& query = FrameOverride()) known = query(frame.left, frame.top, frame.right, frame.bottom);
    else known = SDL_GetWindowBordersSize(handle, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0;
    if (!known || frame.left < 0 || frame.top < 0 || frame.right < 0 || frame.bottom < 0) return Frame{};
    return frame;
}

// The window state a window manager gives a full-screen window, and reads from one it takes over.
constexpr const char* kFullScreenState = "_NET_WM_STATE_FULLSCREEN";

bool IsFullScreen(SDL_Window* handle) { return (SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN) != 0; }

UsableAreaQuery& UsableAreaOverride() {
    static UsableAreaQuery query;
    return query;
}

bool QueryUsableArea(int display, SDL_Rect& area) {
    area = SDL_Rect{};
    bool known = false;
    if (const UsableAreaQuery& query = UsableAreaOverride()) known = query(display, area.x, area.y, area.w, area.h);
    else known = SDL_GetDisplayUsableBounds(display, &area) == 0;
    return known && area.w > 0 && area.h > 0;
}

// The offscreen driver shows its windows on no screen: its one display is a fixed stand-in, and a
// window cut to that would only shrink the picture. A display a test describes is a screen.
bool WindowsMeetAScreen() {
    if (UsableAreaOverride()) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0);
}

// The start of a span of `size` moved into [areaStart, areaStart + areaSize); a span larger than
// the area starts with it.
int MoveInto(int start, int size, int areaStart, int areaSize) {
    return std::max(areaStart, std::min(start, areaStart + areaSize - size));
}

}  // namespace

bool StartVideo() {
    // The close request decides about quitting, not SDL.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The X11 driver reads the window class from here; a value the user set stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClassName, 0);
    const bool starting = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (starting) ++g_videoStarts;
    PassOverVanishedWindowErrors();
    // Keys are polled, never translated into characters.
    SDL_StopTextInput();
    return true;
}

void StopVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

std::uint64_t GetVideoStarts() { return g_videoStarts; }

void SetUsableAreaQuery(UsableAreaQuery query) { UsableAreaOverride() = std::move(query); }

void SetFrameQuery(FrameQuery query) { FrameOverride() = std::move(query); }

// The frame is not known before the window has been shown; the client area alone is fitted.
Window::Window(int clientWidth, int clientHeight) {
    LiveWindows().push_back(this);
    videoStarted_ = StartVideo();
    if (!videoStarted_) return;
    askedSize_ = Placed{true, 0, 0, clientWidth, clientHeight};
    FitToUsableArea(clientWidth, clientHeight);   // no window yet, so no frame
    int x = 0, y = 0;
    SDL_Rect area{};
    if (QueryUsableArea(0, area)) {
        x = area.x;
        y = area.y;
        if (clientWidth < area.w && clientHeight < area.h) {
            x += (area.w - clientWidth) / 2;
            y += (area.h - clientHeight) / 2;
        }
    }
    handle_ = SDL_CreateWindow("", x, y, clientWidth, clientHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!handle_) return;
    creationSerial_ = ++g_windowsMade;
    SDL_SetWindowData(handle_, kWindowDataKey, this);
}

std::uint64_t Window::GetWindowsMade() { return g_windowsMade; }

Window::~Window() {
    Destory();
    std::vector<Window*>& windows = LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void Window::Destory() {
    ForgetArea();
    pixelFormatIndex_ = 0;
    creationSerial_ = 0;
    if (handle_) {
        ReleaseContextOf(handle_, "PAL::Window::Destory");
        SDL_SetWindowData(handle_, kWindowDataKey, nullptr);
        SDL_DestroyWindow(handle_);
        handle_ = nullptr;
    }
    if (videoStarted_) {
        videoStarted_ = false;
        StopVideo();
    }
}

bool Window::Recreate() {
    ForgetArea();
    if (!handle_) return false;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(handle_, &x, &y);
    SDL_GetWindowSize(handle_, &width, &height);
    ReleaseContextOf(handle_, "PAL::Window::Recreate");
    SDL_SetWindowData(handle_, kWindowDataKey, nullptr);
    SDL_DestroyWindow(handle_);

    Uint32 flags = SDL_WINDOW_OPENGL | (visible_ ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (!(decorated_ && caption_)) flags |= SDL_WINDOW_BORDERLESS;
    if (decorated_ && resizable_) flags |= SDL_WINDOW_RESIZABLE;
    if (topMost_) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    creationSerial_ = 0;
    handle_ = SDL_CreateWindow(title_.c_str(), x, y, width, height, flags);
    if (!handle_) return false;
    creationSerial_ = ++g_windowsMade;
    SDL_SetWindowData(handle_, kWindowDataKey, this);
    if (!iconPath_.empty()) SetIcon(iconPath_.c_str());
    // The new window is framed afresh.
    FitWithinUsableArea();
    return true;
}

Window* Window::FromWindowId(unsigned int windowId) {
    SDL_Window* handle = SDL_GetWindowFromID(windowId);
    return handle ? static_cast<Window*>(SDL_GetWindowData(handle, kWindowDataKey)) : nullptr;
}

void Window::SetTitle(const char* title) {
    title_ = title ? title : "";
    if (handle_) SDL_SetWindowTitle(handle_, title_.c_str());
}

bool Window::SetIcon(const char* path) {
    iconPath_ = path ? path : "";
    if (!handle_ || iconPath_.empty()) return false;
    Core::DiskFile file(iconPath_.c_str(), Core::DiskFile::kRead);
    const std::uint64_t size = file.IsOpen() ? file.Remaining() : 0;
    if (size == 0 || size > kMaxIconFileSize) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!file.Read(bytes.data(), bytes.size())) return false;
    IconImage image;
    if (!DecodeIcon(bytes.data(), bytes.size(), kDefaultIconSize, image)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_SetWindowIcon(handle_, surface);
    SDL_FreeSurface(surface);
    return true;
}

void Window::SetVisible(bool visible) {
    const bool shown = visible_;
    visible_ = visible;
    ForgetArea();
    if (!handle_) return;
    if (!visible) {
        // Hidden, the window is the manager's no longer, and may be put back without its frame.
        if (shown) RememberWindowedPlace();
        SDL_HideWindow(handle_);
        return;
    }
    if (!IsFullScreen(handle_)) windowed_.known = false;
    // SDL shows a full-screen window with the pointer put back where its record says.
    if (IsFullScreen(handle_)) TellSdlWhereThePointerIs();
    SDL_ShowWindow(handle_);
    FitWithinUsableArea();
}

void Window::SetTopMost(bool topMost) {
    topMost_ = topMost;
    if (!handle_) return;
    SDL_SetWindowAlwaysOnTop(handle_, topMost ? SDL_TRUE : SDL_FALSE);
    SetStateWhereNoManager(handle_, "_NET_WM_STATE_ABOVE", topMost);
}

void Window::SetMaximizeBox(bool on) {
    maximizeBox_ = on;
    ApplyStyle();
}

void Window::SetDecorated(bool on) {
    decorated_ = on;
    ApplyStyle();
}

void Window::SetResizable(bool on) {
    resizable_ = on;
    ApplyStyle();
}

// SDL has one border switch for caption and frame, and no separate minimise and maximise boxes:
// those flags are kept for the owner only.
void Window::ApplyStyle() {
    ForgetArea();
    if (!handle_) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(handle_, &width, &height);
    SDL_SetWindowBordered(handle_, decorated_ && caption_ ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(handle_, decorated_ && resizable_ ? SDL_TRUE : SDL_FALSE);
    int newWidth = 0, newHeight = 0;
    SDL_GetWindowSize(handle_, &newWidth, &newHeight);
    if (newWidth != width || newHeight != height) SDL_SetWindowSize(handle_, width, height);
}

void Window::SetClientSize(int width, int height) {
    ForgetArea();
    if (!handle_) return;
    askedSize_ = Placed{true, 0, 0, width, height};
    FitToUsableArea(width, height);
    SDL_SetWindowSize(handle_, width, height);
    MoveIntoUsableArea();
}

void Window::RememberWindowedPlace() {
    windowed_.known = false;
    if (!handle_ || IsFullScreen(handle_)) return;
    int x = 0, y = 0;
    GetPosition(x, y);
    const AreaRecord& area = Area();
    windowed_ = Windowed{true, x, y, area.width, area.height};
}

// SDL places a window by moving the X window to the corner less the frame SDL knows of, and the
// window manager puts its frame's corner there: the corner asked for goes to SDL with that frame
// added. Between frames (full screen just left, the manager yet to frame the window again) SDL
// knows none, and where the frame's corner lands depends on whether the manager has framed the
// window again when it takes the request. The manager is then asked for the client area's place by
// the frame the window is fitted with, which lands the same either way; and the pump checks the
// place once the frame is known.
void Window::SetCorner(int x, int y) {
    ForgetArea();
    const Frame sdlFrame = FrameOf(handle_);
    const Frame frame = FrameNow();
    const bool betweenFrames = visible_ && !IsFullScreen(handle_) && sdlFrame != frame;
    placing_ = Placed{betweenFrames, x, y, 0, 0};
    if (betweenFrames && AskManagerToPlace(handle_, x + frame.left, y + frame.top)) return;
    SDL_SetWindowPosition(handle_, x + sdlFrame.left, y + sdlFrame.top);
}

void Window::CheckPlacement() {
    if (!placing_.known) return;
    if (!handle_ || !visible_ || IsFullScreen(handle_)) {
        placing_.known = false;
        return;
    }
    const Frame frame = FrameOf(handle_);
    if (frame != FrameNow()) return;   // still between frames
    const Placed corner = placing_;
    placing_.known = false;
    const AreaRecord& area = Area();
    if (area.x - frame.left == corner.x && area.y - frame.top == corner.y) return;
    // Not by SDL's move: a manager may pass over a request to where the client area stands.
    ForgetArea();
    if (!AskManagerToPlace(handle_, corner.x + frame.left, corner.y + frame.top)) SetCorner(corner.x, corner.y);
}

void Window::SetPosition(int x, int y) {
    ForgetArea();
    if (!handle_) return;
    SetCorner(x, y);
    MoveIntoUsableArea();
}

void Window::GetPosition(int& x, int& y) const {
    x = y = 0;
    if (!handle_) return;
    const Frame frame = FrameNow();
    const AreaRecord& area = Area();
    x = area.x - frame.left;
    y = area.y - frame.top;
}

bool Window::GetUsableArea(int& x, int& y, int& width, int& height) const {
    x = y = width = height = 0;
    const int display = handle_ ? SDL_GetWindowDisplayIndex(handle_) : 0;
    SDL_Rect area{};
    if (!QueryUsableArea(display < 0 ? 0 : display, area)) return false;
    x = area.x;
    y = area.y;
    width = area.w;
    height = area.h;
    return true;
}

void Window::FitToUsableArea(int& clientWidth, int& clientHeight) const {
    int x = 0, y = 0, width = 0, height = 0;
    if (!WindowsMeetAScreen() || !GetUsableArea(x, y, width, height)) return;
    const Frame frame = FrameNow();
    clientWidth = std::max(1, std::min(clientWidth, width - frame.left - frame.right));
    clientHeight = std::max(1, std::min(clientHeight, height - frame.top - frame.bottom));
}

void Window::MoveIntoUsableArea() {
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    if (IsFullScreen(handle_) || !WindowsMeetAScreen() || !GetUsableArea(areaX, areaY, areaWidth, areaHeight)) return;
    const Frame frame = FrameNow();
    if (visible_) fittedFrame_ = frame;
    // Where the window is, as the window system has it: SDL's record of a move it asked for may
    // not be where the manager put the window.
    ForgetArea();
    const AreaRecord& client = Area();
    // A corner just asked for between frames counts as where the window is: the manager may not
    // have moved it yet.
    const int x = placing_.known ? placing_.x : client.x - frame.left;
    const int y = placing_.known ? placing_.y : client.y - frame.top;
    const int left = MoveInto(x, client.width + frame.left + frame.right, areaX, areaWidth);
    const int top = MoveInto(y, client.height + frame.top + frame.bottom, areaY, areaHeight);
    if (left != x || top != y) SetCorner(left, top);
}

void Window::FitWithinUsableArea() {
    if (!handle_ || !visible_ || IsFullScreen(handle_)) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(handle_, &width, &height);
    int fittedWidth = width, fittedHeight = height;
    FitToUsableArea(fittedWidth, fittedHeight);
    if (fittedWidth != width || fittedHeight != height) {
        ForgetArea();
        SDL_SetWindowSize(handle_, fittedWidth, fittedHeight);
    }
    MoveIntoUsableArea();
}

void Window::FitAgainWhenReframed() {
    const bool resized = resized_;
    resized_ = false;
    if (!handle_ || !visible_ || IsFullScreen(handle_)) return;
    if (FrameNow() == fittedFrame_ && !(resized && Outgrown())) return;
    if (!askedSize_.known) {
        FitWithinUsableArea();
        return;
    }
    // The size the window was given, as far as the usable area holds it with the frame it has
    // now: a frame grown thinner gives back what a thicker one took.
    int width = askedSize_.width, height = askedSize_.height;
    FitToUsableArea(width, height);
    int now = 0, nowHeight = 0;
    SDL_GetWindowSize(handle_, &now, &nowHeight);
    if (width != now || height != nowHeight) {
        ForgetArea();
        SDL_SetWindowSize(handle_, width, height);
    }
    MoveIntoUsableArea();
}

bool Window::Outgrown() const {
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    if (!WindowsMeetAScreen() || !GetUsableArea(areaX, areaY, areaWidth, areaHeight)) return false;
    const Frame frame = FrameNow();
    const AreaRecord& client = Area();
    return client.width + frame.left + frame.right > areaWidth || client.height + frame.top + frame.bottom > areaHeight;
}

void Window::KeepFullScreen() {
    if (!handle_ || !visible_ || !IsFullScreen(handle_)) {
        answered_.known = false;
        return;
    }
    const int display = SDL_GetWindowDisplayIndex(handle_);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
    const AreaRecord& area = Area();
    const Placed now{true, area.x, area.y, area.width, area.height};
    if (now == Placed{true, bounds.x, bounds.y, bounds.w, bounds.h}) {
        answered_.known = false;
        return;
    }
    if (answered_ == now) return;
    answered_ = now;
    if (WindowManagerRuns(handle_)) AskManagerForFullScreen(handle_);
}

void Window::TellSdlWhereThePointerIs() {
    ForgetArea();
    const AreaRecord& area = Area();
    pointerOrigin_ = Placed{true, area.x, area.y, 0, 0};
    if (SDL_GetMouseFocus() != handle_) return;
    if (ReportPointerInWindow(handle_, WindowArea{area.x, area.y, area.width, area.height})) SDL_PumpEvents();
}

bool Window::ReportPointerWhereItIs() {
    if (!handle_ || !visible_) return false;
    const AreaRecord& area = Area();
    // Unknown, the origin counts as moved: the caller wants SDL told.
    const bool moved = !pointerOrigin_.known || area.x != pointerOrigin_.x || area.y != pointerOrigin_.y;
    pointerOrigin_ = Placed{true, area.x, area.y, 0, 0};
    if (!moved || SDL_GetMouseFocus() != handle_) return false;
    return ReportPointerInWindow(handle_, WindowArea{area.x, area.y, area.width, area.height});
}

Frame Window::FrameNow() const {
    const Frame frame = FrameOf(handle_);
    if (!handle_ || IsFullScreen(handle_) || !(decorated_ && caption_)) return frame;
    if (frame == Frame{}) return knownFrame_;
    knownFrame_ = frame;
    return frame;
}

const Window::AreaRecord& Window::Area() const {
    if (area_.known && area_.pump == g_pumps) return area_;
    area_ = AreaRecord{};
    area_.known = true;
    area_.pump = g_pumps;
    if (!handle_) return area_;
    WindowArea area;
    if (QueryWindowArea(handle_, area)) {
        area_.x = area.x;
        area_.y = area.y;
        area_.width = area_.drawableWidth = area.width;
        area_.height = area_.drawableHeight = area.height;
        return area_;
    }
    SDL_GetWindowPosition(handle_, &area_.x, &area_.y);
    SDL_GetWindowSize(handle_, &area_.width, &area_.height);
    SDL_GL_GetDrawableSize(handle_, &area_.drawableWidth, &area_.drawableHeight);
    return area_;
}

void Window::GetClientArea(int& x, int& y, int& width, int& height) const {
    const AreaRecord& area = Area();
    x = area.x;
    y = area.y;
    width = area.width;
    height = area.height;
}

void Window::GetDrawableSize(int& width, int& height) const {
    const AreaRecord& area = Area();
    width = area.drawableWidth;
    height = area.drawableHeight;
}

bool Window::SetFullScreen(bool fullScreen) {
    if (!handle_) return false;
    ForgetArea();
    if (!fullScreen) {
        TellSdlWhereThePointerIs();
        if (SDL_SetWindowFullscreen(handle_, 0) != 0) return false;
        SetStateWhereNoManager(handle_, kFullScreenState, false);
        SDL_SetWindowBordered(handle_, decorated_ && caption_ ? SDL_TRUE : SDL_FALSE);
        if (windowed_.known) {
            int width = windowed_.width, height = windowed_.height;
            FitToUsableArea(width, height);
            SDL_SetWindowSize(handle_, width, height);
            SetCorner(windowed_.x, windowed_.y);
            windowed_.known = false;
        }
        FitWithinUsableArea();
        return true;
    }
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(handle_, &x, &y);
    SDL_GetWindowSize(handle_, &width, &height);
    if (!IsFullScreen(handle_) && (visible_ || !windowed_.known)) RememberWindowedPlace();
    const int display = SDL_GetWindowDisplayIndex(handle_);
    SDL_Rect bounds{};
    const bool cover = SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0;
    if (cover) {
        SDL_SetWindowBordered(handle_, SDL_FALSE);
        SDL_SetWindowPosition(handle_, bounds.x, bounds.y);
        SDL_SetWindowSize(handle_, bounds.w, bounds.h);
    }
    TellSdlWhereThePointerIs();
    if (SDL_SetWindowFullscreen(handle_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        SetStateWhereNoManager(handle_, kFullScreenState, true);
        return true;
    }
    windowed_.known = false;
    if (cover) {
        SDL_SetWindowBordered(handle_, decorated_ && caption_ ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowSize(handle_, width, height);
        SDL_SetWindowPosition(handle_, x, y);
    }
    return false;
}

void Window::HandleWindowEvent(int sdlWindowEvent, int data1, int data2) {
    switch (sdlWindowEvent) {
        case SDL_WINDOWEVENT_CLOSE: {
            bool cancel = false;
            if (onCloseRequest_) onCloseRequest_(*this, cancel);
            // The window stays; its owner destroys it after the main loop.
            if (!cancel) PostQuit();
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            if (onMinimized_) onMinimized_(*this);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (onMaximized_) onMaximized_(*this);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (onRestored_) onRestored_(*this);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ForgetArea();
            resized_ = true;
            if (onSizing_) onSizing_(*this, data1, data2);
            break;
        case SDL_WINDOWEVENT_MOVED:
            ForgetArea();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
            if (onShown_) onShown_(*this, sdlWindowEvent == SDL_WINDOWEVENT_SHOWN);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (onPaint_) onPaint_(*this);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (onActivated_) onActivated_(*this, sdlWindowEvent == SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        default:
            break;
    }
}

// One pump of the window system, then the queue is taken event by event until it is empty, so
// that an event posted while dispatching (a close request's quit) is seen in the same call.
// SDL_PollEvent would stop at the end of what was queued when it started.
namespace {

struct PressLatch {
    bool keys[kLatchedScancodes] = {};
    std::uint32_t buttons[2] = {};
};

PressLatch& Latch() {
    static PressLatch latch;
    return latch;
}

// SDL numbers the buttons from 1: left, middle, right, then the extra buttons.
constexpr int kLatchedButtons = 5;

}  // namespace

void LatchKeyPress(int scancode) {
    if (scancode >= 0 && scancode < kLatchedScancodes) Latch().keys[scancode] = true;
}

void LatchButtonPress(int button) {
    if (button < 0 || button >= kLatchedButtons) return;
    for (std::uint32_t& buttons : Latch().buttons) buttons |= 1u << button;
}

void TakeLatchedKeyPresses(bool pressed[kLatchedScancodes]) {
    PressLatch& latch = Latch();
    std::copy(std::begin(latch.keys), std::end(latch.keys), pressed);
    std::fill(std::begin(latch.keys), std::end(latch.keys), false);
}

std::uint32_t TakeLatchedButtonPresses(PressReader reader) {
    std::uint32_t& latched = Latch().buttons[reader == PressReader::kMouse ? 1 : 0];
    const std::uint32_t buttons = latched;
    latched = 0;
    return buttons;
}

bool PumpMessages() {
    // Whatever the window system changed meanwhile, each window reads its area afresh.
    ++g_pumps;
    SDL_PumpEvents();
    // A window moved under a pointer left still: SDL is told where the pointer is after the events
    // the window system sent meanwhile (a crossing event may carry the pointer's place from before
    // the move), so that the mouse reads it this frame.
    bool reported = false;
    for (Window* window : LiveWindows()) reported = window->ReportPointerWhereItIs() || reported;
    if (reported) SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (event.type == SDL_QUIT) return false;
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0) LatchKeyPress(event.key.keysym.scancode);
        if (event.type == SDL_MOUSEBUTTONDOWN) LatchButtonPress(static_cast<int>(event.button.button) - 1);
        if (event.type != SDL_WINDOWEVENT) continue;
        if (Window* window = Window::FromWindowId(event.window.windowID))
            window->HandleWindowEvent(event.window.event, event.window.data1, event.window.data2);
    }
    // What the pump brought may include a frame the window manager has just put around a window, a
    // size it gave the window, or a window manager that has come up since full screen was asked.
    for (Window* window : LiveWindows()) {
        window->FitAgainWhenReframed();
        window->CheckPlacement();
        window->KeepFullScreen();
    }
    return true;
}

namespace {
std::atomic<int> g_quitStatus{0};
}  // namespace

int GetQuitStatus() { return g_quitStatus.load(); }

void PostQuit(int exitStatus) {
    int none = 0;
    if (exitStatus != 0) g_quitStatus.compare_exchange_strong(none, exitStatus);
    // The quit must reach the pump even when no window started the event queue.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_Event event{};
    event.type = SDL_QUIT;
    event.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

}  // namespace PAL
