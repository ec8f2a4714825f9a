#pragma once
// What the GUI's events carry and the delegates that receive them. An event list holds its
// delegates in subscription order and owns them; SubscribeOnce adds a delegate only when the list
// has none with the same target and member function.
#include <cstdint>
#include <memory>
#include <vector>

namespace GUI {

class Control;

// The mouse record of the move, up and down events: button 0 left, 1 middle, 2 right, 3 none,
// two fields that are always 0, and the mouse position in window pixels (origin bottom-left).
struct MouseEventArgs {
    std::int32_t button = 3;
    std::int32_t reserved[2] = {0, 0};
    float x = 0.0f;
    float y = 0.0f;
};

// A delegate of the events without arguments.
template <class Sender>
class MemberFunctionBase1Param {
public:
    virtual ~MemberFunctionBase1Param() = default;
    virtual void Invoke(Sender sender) = 0;
};

// Calls Target::function on the target object with the sender.
template <class Target, class Sender>
class MemberFunction1Param : public MemberFunctionBase1Param<Sender> {
public:
    using Function = void (Target::*)(Sender);

    MemberFunction1Param(Target* target, Function function) : target_(target), function_(function) {}

    void Invoke(Sender sender) override { (target_->*function_)(sender); }

    bool Matches(const Target* target, Function function) const { return target == target_ && function == function_; }

private:
    Target* target_;
    Function function_;
};

// A delegate of the mouse-record events.
class MouseDelegate {
public:
    virtual ~MouseDelegate() = default;
    virtual void Invoke(Control* sender, const MouseEventArgs* args) = 0;
};

using EventList = std::vector<std::unique_ptr<MemberFunctionBase1Param<Control*>>>;
using MouseEventList = std::vector<std::unique_ptr<MouseDelegate>>;

// Appends a delegate calling `function` on `target`, unless `target` is null or the list already
// holds one with the same target and member function.
template <class Target>
void SubscribeOnce(EventList& list, Target* target, void (Target::*function)(Control*)) {
    if (!target) return;
    for (const auto& delegate : list) {
        const auto* same = dynamic_cast<const MemberFunction1Param<Target, Control*>*>(delegate.get());
        if (same && same->Matches(target, function)) return;
    }
    list.push_back(std::make_unique<MemberFunction1Param<Target, Control*>>(target, function));
}

}  // namespace GUI
