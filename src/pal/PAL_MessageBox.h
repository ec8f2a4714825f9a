#pragma once
// The engine's message box: a kind (icon), a button set, and the pressed button as a flag.
#include <functional>
#include <string>
#include <vector>

namespace PAL {

enum MessageBoxKind {
    kMessageBoxInformation = 1,
    kMessageBoxWarning = 2,
    kMessageBoxError = 3,
    kMessageBoxQuestion = 4,
};

// Button flags; a button set is the sum of its buttons' flags. Abort is 0, so it adds nothing.
enum MessageBoxButton {
    kButtonAbort = 0,
    kButtonCancel = 2,
    kButtonContinue = 4,
    kButtonIgnore = 8,
    kButtonNo = 16,
    kButtonOK = 32,
    kButtonRetry = 64,
    kButtonTryAgain = 128,
    kButtonYes = 256,
};

// The recognised button sets; any other value shows a single OK button.
constexpr int kButtonsOKCancel = kButtonOK + kButtonCancel;                              // 34
constexpr int kButtonsAbortRetryIgnore = kButtonAbort + kButtonRetry + kButtonIgnore;    // 72
constexpr int kButtonsYesNoCancel = kButtonYes + kButtonNo + kButtonCancel;              // 274
constexpr int kButtonsYesNo = kButtonYes + kButtonNo;                                    // 272
constexpr int kButtonsRetryCancel = kButtonRetry + kButtonCancel;                        // 66
constexpr int kButtonsCancelTryContinue = kButtonCancel + kButtonTryAgain + kButtonContinue;  // 134

// What a box shows, after the kind and button set have been mapped.
struct MessageBoxRequest {
    std::string caption;
    std::string text;
    int kind = 0;                // the kind as given; kinds other than 1..4 show no icon
    std::vector<int> buttons;    // button flags, left to right
    std::vector<std::string> labels;  // their captions, parallel to `buttons`
};

// Answers a box: the index of the pressed button in `request.buttons`, or -1 for a box closed
// any other way or one that could not be shown.
using MessageBoxHook = std::function<int(const MessageBoxRequest& request)>;

// Replaces the system box (an empty hook restores it). Tests answer every box through this:
// under a virtual X display a real box would wait for a click that never comes.
void SetMessageBoxHook(MessageBoxHook hook);

// Runs before every box is shown or handed to the hook, on the thread that shows it: a window in
// full screen stays above a box opened after it, and the keyboard goes to the box the player
// cannot see, so whoever holds the display in full screen gives it back here (the renderer sets
// this). A box opened while it runs does not run it again. An empty function removes it.
using MessageBoxOpening = std::function<void()>;
void SetMessageBoxOpening(MessageBoxOpening opening);

// The buttons a button set shows, left to right.
std::vector<int> ButtonsOfSet(int buttonSet);

// Shows the box and returns the pressed button's flag; a box closed any other way, or one that
// cannot be shown, gives kButtonOK. With no display the caption and text go to standard error.
int MessageBox(const char* caption, const char* text, int kind, int buttonSet);

// Makes the reporter's default show a fatal report as an error box with one OK button, titled
// with the report's source (Core_Report.h). Called by whatever starts the engine or the scripts;
// calling it again changes nothing.
void ShowFatalReportsInMessageBoxes();

}  // namespace PAL
