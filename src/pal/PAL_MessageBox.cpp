/*
 * Turns a caption, a text, a kind and a button-set number into a request, has it answered by the
 * installed hook or else by SDL's own box, and translates the answer back into a button flag. Both
 * ways of answering speak in indices into the request's button list, and only the last step maps
 * an index to a flag. The hook and the opening function are process-wide and kept until replaced,
 * so they need to be set before the first box they should affect. The opening function runs before
 * either way of answering.
 */
#include "pal/PAL_MessageBox.h"

#include <SDL.h>

#include "core/Core_Report.h"

#include <cstdio>
#include <utility>

namespace PAL {
namespace {

// A function-local static is constructed on first use, so a hook can be installed even from
// another file's static initialiser.
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

MessageBoxOpening& Opening() {
    static MessageBoxOpening opening;
    return opening;
}

// Set while the opening function runs: a box it opens itself (a failed call on its way out of full
// screen) must not start it over.
thread_local bool g_opening = false;

// The guard is per thread: a box opened on another thread meanwhile still runs the function there.
void RunOpening() {
    const MessageBoxOpening& opening = Opening();
    if (!opening || g_opening) return;
    g_opening = true;
    opening();
    g_opening = false;
}

const char* LabelOf(int button) {
    switch (button) {
        case kButtonAbort: return "Abort";
        case kButtonCancel: return "Cancel";
        case kButtonContinue: return "Continue";
        case kButtonIgnore: return "Ignore";
        case kButtonNo: return "No";
        case kButtonRetry: return "Retry";
        case kButtonTryAgain: return "Try Again";
        case kButtonYes: return "Yes";
        default: return "OK";
    }
}

Uint32 IconFlags(int kind) {
    switch (kind) {
        case kMessageBoxInformation: return SDL_MESSAGEBOX_INFORMATION;
        case kMessageBoxWarning: return SDL_MESSAGEBOX_WARNING;
        case kMessageBoxError: return SDL_MESSAGEBOX_ERROR;
        // SDL has no question icon; information is the nearest.
        case kMessageBoxQuestion: return SDL_MESSAGEBOX_INFORMATION;
        default: return 0;
    }
}

// The system box. Return picks the first button; Escape picks Cancel when there is one, and the
// only button of a one-button box.
int ShowSystemBox(const MessageBoxRequest& request) {
    std::vector<SDL_MessageBoxButtonData> buttons(request.buttons.size());
    int escape = -1;
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        if (request.buttons[i] == kButtonCancel) escape = static_cast<int>(i);
    }
    // With Yes and No alone, escape stays -1 and neither button gets the Escape flag.
    if (escape < 0 && request.buttons.size() == 1) escape = 0;
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        SDL_MessageBoxButtonData& button = buttons[i];
        button.flags = 0;
        // One button can carry both flags: in the Cancel, Try Again, Continue set, Cancel is at
        // index 0 and answers both Return and Escape.
        if (i == 0) button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (static_cast<int>(i) == escape) button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The id is the index, not the flag, so the value SDL reports has the same meaning as a
        // hook's answer.
        button.buttonid = static_cast<int>(i);
        // SDL gets bare pointers here and below; they stay valid because the request outlives the
        // call.
        button.text = request.labels[i].c_str();
    }
    SDL_MessageBoxData data{};
    data.flags = IconFlags(request.kind);
    data.window = nullptr;
    data.title = request.caption.c_str();
    data.message = request.text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    data.colorScheme = nullptr;

    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return -1;
    }
    return pressed;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

void SetMessageBoxOpening(MessageBoxOpening opening) { Opening() = std::move(opening); }

std::vector<int> ButtonsOfSet(int buttonSet) {
    switch (buttonSet) {
        case kButtonsOKCancel: return {kButtonOK, kButtonCancel};
        case kButtonsAbortRetryIgnore: return {kButtonAbort, kButtonRetry, kButtonIgnore};
        case kButtonsYesNoCancel: return {kButtonYes, kButtonNo, kButtonCancel};
        case kButtonsYesNo: return {kButtonYes, kButtonNo};
        case kButtonsRetryCancel: return {kButtonRetry, kButtonCancel};
        case kButtonsCancelTryContinue: return {kButtonCancel, kButtonTryAgain, kButtonContinue};
        // kButtonOK alone (32) has no case of its own and also lands here.
        default: return {kButtonOK};
    }
}

int MessageBox(const char* caption, const char* text, int kind, int buttonSet) {
    MessageBoxRequest request;
    request.caption = caption ? caption : "";
    request.text = text ? text : "";
    request.kind = kind;
    request.buttons = ButtonsOfSet(buttonSet);
    for (int button : request.buttons) request.labels.emplace_back(LabelOf(button));

    RunOpening();
    const MessageBoxHook& hook = Hook();
    const int pressed = hook ? hook(request) : ShowSystemBox(request);
    // Catches -1 as well as an index past the end from a hook. For Yes and No, 1 gives kButtonNo,
    // while 2 or -1 gives kButtonOK, a flag that set does not contain.
    if (pressed < 0 || static_cast<std::size_t>(pressed) >= request.buttons.size()) return kButtonOK;
    return request.buttons[static_cast<std::size_t>(pressed)];
}

void ShowFatalReportsInMessageBoxes() {
    Core::SetReportAlert([](const std::string& title, const std::string& message) {
        MessageBox(title.c_str(), message.c_str(), kMessageBoxError, kButtonOK);
    });
}

}  // namespace PAL
