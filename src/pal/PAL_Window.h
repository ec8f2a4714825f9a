#pragma once
// The one top-level window the engine draws into, the message pump and the quit message.
//
// The window is an SDL window made for OpenGL. Window events become calls of optional callbacks;
// a close request that no callback cancels posts the quit message, which the pump reports once.
#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace PAL {

// The window class name, given to the window system as the window's class where it has one.
constexpr const char* kWindowClassName = "TAV3DRenderingWindow";

// Starts and stops SDL's video subsystem (counted: each start needs its stop). The window does
// this itself; a renderer that must set context attributes before the window exists starts the
// video first. False, with SDL's error text set, when there is no video driver.
bool StartVideo();
void StopVideo();
// Counts the times SDL's video subsystem has actually started; SDL forgets window attributes set
// before the current start.
std::uint64_t GetVideoStarts();

// The usable area of a display in screen coordinates: the display less what the desktop keeps for
// itself (panels, docks). False when the window system cannot say.
using UsableAreaQuery = std::function<bool(int display, int& x, int& y, int& width, int& height)>;
// Replaces the window system's answer (an empty query restores it), so that a test can size a
// display it does not have. Main thread only, like every window call.
void SetUsableAreaQuery(UsableAreaQuery query);

// The window manager's frame around a window's client area, in pixels on each side: none where
// there is no manager, and none known before the manager has framed the window.
struct FrameExtents {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const FrameExtents& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const FrameExtents& other) const { return !(*this == other); }
};
// Replaces the window system's frame extents for every window (an empty query restores them), so
// that a test can frame a window where no window manager does. Main thread only.
using FrameQuery = std::function<bool(int& left, int& top, int& right, int& bottom)>;
void SetFrameQuery(FrameQuery query);

class Window {
public:
    // A request that a callback may cancel by setting `cancel` (false when it is called).
    using CancelCallback = std::function<void(Window& window, bool& cancel)>;
    using NotifyCallback = std::function<void(Window& window)>;
    using FlagCallback = std::function<void(Window& window, bool flag)>;
    using SizeCallback = std::function<void(Window& window, int clientWidth, int clientHeight)>;

    // Makes a hidden window whose client area is centred on the display's usable area when it is
    // strictly smaller in both directions, else placed at the area's corner. A window never
    // exceeds the usable area: a larger client size is cut to the area's (except on the offscreen
    // driver, whose display is a stand-in for none, unless a test describes one). GetHandle() is
    // null when the window system refused it.
    Window(int clientWidth, int clientHeight);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    void SetTitle(const char* title);
    const char* GetTitle() const { return title_.c_str(); }

    // Loads the window icon from an .ico file (the entry nearest the default icon size). A file
    // that cannot be read or decoded sets no icon; the path is stored either way.
    bool SetIcon(const char* path);
    const char* GetIconPath() const { return iconPath_.c_str(); }

    void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    void SetTopMost(bool topMost);
    bool IsTopMost() const { return topMost_; }

    void SetMaximizeBox(bool on);
    void SetDecorated(bool on);
    void SetResizable(bool on);
    bool HasMinimizeBox() const { return minimizeBox_; }
    bool HasMaximizeBox() const { return maximizeBox_; }
    bool HasCaption() const { return caption_; }
    bool IsDecorated() const { return decorated_; }
    bool IsResizable() const { return resizable_; }
    // Applies the decoration flags; the client area keeps its size.
    void ApplyStyle();

    // Resizes so that the client area becomes width x height, keeping the top-left corner. The
    // window, frame included, stays inside the usable area: a size larger than it is cut to it,
    // and outside full screen a corner that would push the window out moves in.
    void SetClientSize(int width, int height);
    // The frame's top-left corner in screen coordinates; outside full screen moved in as far as
    // the window needs to stay inside the usable area.
    void SetPosition(int x, int y);
    void GetPosition(int& x, int& y) const;
    // The client area's top-left corner in screen coordinates and its size; zeros without a window.
    // Both as the window system has them (PAL_WindowArea.h), which is not always what was asked:
    // a window manager may give the window another place or size, and on an X server without one
    // a full-screen request leaves the window as it was.
    void GetClientArea(int& x, int& y, int& width, int& height) const;
    // The size in pixels of what OpenGL draws into, likewise as it really is.
    void GetDrawableSize(int& width, int& height) const;
    // The usable area of the display the window is on (the first display while it has none).
    bool GetUsableArea(int& x, int& y, int& width, int& height) const;

    // Puts the window into the window system's full screen on its display, or takes it out. The
    // window first covers the display by itself, so that it fills the display also where nothing
    // carries the request out (an X server without a window manager); a window manager then holds
    // it there. Leaving brings back the frame its style asks for and the place and client size it
    // had before, fitted, frame included, into the usable area. False, with the window where it
    // was, when the request is refused.
    bool SetFullScreen(bool fullScreen);

    SDL_Window* GetHandle() const { return handle_; }

    // Counts the system windows made through this class, the remakes of Recreate included: a
    // window's serial is the count when its system window was made (0 while it has none). Window
    // attributes set when the count stood at n hold for every window with a serial above n, so a
    // renderer can tell whether a window already has the pixel format it chose.
    static std::uint64_t GetWindowsMade();
    std::uint64_t GetCreationSerial() const { return creationSerial_; }

    // The pixel format is chosen through context attributes before the window exists; the index
    // is only kept.
    void SetPixelFormatIndex(int index) { pixelFormatIndex_ = index; }
    int GetPixelFormatIndex() const { return pixelFormatIndex_; }

    void SetCloseCallback(CancelCallback callback) { onCloseRequest_ = std::move(callback); }

    // Makes the system window again, with the OpenGL attributes set now: the window system fixes a
    // window's pixel format when it makes the window, so a renderer that chooses its format after
    // the window exists needs a new one. Title, icon, style, visibility, position and client size
    // carry over; a full-screen window comes back windowed. A context bound to the old window is
    // released first. False, with no window left, when the system refuses the new one.
    bool Recreate();

    // Releases the current GL context when it is bound to this window, then destroys the window.
    // Runs from the destructor; a second call does nothing.
    void Destory();

    // Calls the callback that matches a window event of this window. Used by PumpMessages.
    void HandleWindowEvent(int sdlWindowEvent, int data1, int data2);

    // The window whose SDL window id this is, or null.
    static Window* FromWindowId(unsigned int windowId);

protected:
    // Window-system notifications for derived windows; the system cannot cancel these.
    NotifyCallback onMinimized_;
    NotifyCallback onMaximized_;
    NotifyCallback onRestored_;
    SizeCallback onSizing_;
    FlagCallback onShown_;
    NotifyCallback onPaint_;
    FlagCallback onActivated_;

private:
    // What the window system last said of the window's area: read again once the message pump has
    // run (the window system may change it at any time, and says so through the pump) and after
    // every change made through this class, so that each frame sees where the window really is.
    struct AreaRecord {
        bool known = false;
        std::uint64_t pump = 0;
        int x = 0, y = 0, width = 0, height = 0;
        int drawableWidth = 0, drawableHeight = 0;
    };
    const AreaRecord& Area() const;
    void ForgetArea() { area_.known = false; }
    // The window, frame included, lies inside the usable area: a client size is cut to fit it
    // before it is set (in full screen too, where SDL keeps it for the window's return), and
    // outside full screen, which covers the whole display, the corner is moved in after a change.
    void FitToUsableArea(int& clientWidth, int& clientHeight) const;
    void MoveIntoUsableArea();
    // Puts the frame's top-left corner at x, y in screen coordinates, as it is, unfitted. Between
    // frames (FrameNow) the window manager is asked for the client area's place by the frame the
    // window is fitted with, and the corner is kept for the pump to check.
    void SetCorner(int x, int y);
    // After the pump: once the manager has made the window's frame known, a corner placed between
    // frames that the window does not stand at is asked for again, now by that frame; once, so
    // that a window the player moves afterwards is left where the player put it.
    void CheckPlacement();
    // Where the window stood outside full screen, and its client size, which leaving full screen
    // gives back: kept as full screen is entered, or as the window is hidden on its way there.
    void RememberWindowedPlace();
    // Fits the shown window outside full screen as it is now: its client size cut to the usable
    // area less the frame, its corner moved in. The frame it fitted with is kept: a window manager
    // makes the frame known only after it has framed the window (and changes it with the style),
    // so the pump fits the window again whenever its frame is no longer that one.
    void FitWithinUsableArea();
    // The frame around the window as the window manager last published it. A decorated window out
    // of full screen whose frame reads as none is between frames (the manager takes its frame away
    // in full screen and publishes it again some time after the window leaves): it goes by the
    // frame it last had, so that a corner placed meanwhile lands where the frame will put it.
    FrameExtents FrameNow() const;
    // After the pump: when the window's frame has changed, or the manager has made the window
    // larger than the usable area (one that ignores the window's size hints), gives the window
    // back the client size last asked for, fitted with the frame it has now.
    void FitAgainWhenReframed();
    bool Outgrown() const;
    // After the pump: a full-screen window that does not cover its display (a window manager that
    // came up after full screen was asked, and framed the window) asks the manager for full screen
    // again, once for each place the window is found in.
    void KeepFullScreen();
    // After the window system's events: when the client area has moved since the last look (or
    // there was none), with the pointer in it, tells SDL where the pointer is in it
    // (PAL_WindowArea.h). True when it did.
    bool ReportPointerWhereItIs();
    // Before a full-screen switch, or a full-screen window shown, for which SDL puts the pointer
    // back where its record says it is in the window (as the window stands then, moved or not):
    // the record is made right first, so that the pointer stays where it is.
    void TellSdlWhereThePointerIs();
    friend bool PumpMessages();

    SDL_Window* handle_ = nullptr;
    mutable AreaRecord area_;
    FrameExtents fittedFrame_;
    mutable FrameExtents knownFrame_;
    // A place and size on the screen, for the pump's looks.
    struct Placed {
        bool known = false;
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Placed& o) const {
            return known == o.known && x == o.x && y == o.y && width == o.width && height == o.height;
        }
    };
    Placed answered_;
    // The corner of a placement made between frames, until the pump has checked it.
    Placed placing_;
    Placed pointerOrigin_;
    // The client size last asked for (the constructor's or SetClientSize's), before fitting.
    Placed askedSize_;
    bool resized_ = false;
    // The frame's corner (screen coordinates) and the client size before full screen.
    struct Windowed {
        bool known = false;
        int x = 0, y = 0, width = 0, height = 0;
    } windowed_;
    bool videoStarted_ = false;
    std::string title_;
    std::string iconPath_;
    bool minimizeBox_ = true;
    bool maximizeBox_ = true;
    bool caption_ = true;
    bool decorated_ = true;
    bool visible_ = false;
    bool resizable_ = true;
    bool topMost_ = false;
    CancelCallback onCloseRequest_;
    int pixelFormatIndex_ = 0;
    std::uint64_t creationSerial_ = 0;
};

// Takes every queued event and dispatches window events to their windows. Returns false at once
// when it meets the quit event (later events stay queued), true when the queue is empty.
bool PumpMessages();

// Posts the quit event. A program that ends because it cannot go on passes a non-zero status,
// which the program then ends with; the first non-zero status posted is kept.
void PostQuit(int exitStatus = 0);
// The status the posted quits asked for: 0, or the first non-zero one.
int GetQuitStatus();

}  // namespace PAL
