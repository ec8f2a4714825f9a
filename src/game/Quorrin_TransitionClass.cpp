#include "game/Quorrin_TransitionClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(TransitionClass)

namespace Quorrin {

namespace {

// Scale steps per update (not per second) and the sizes past which the wipe stops growing.
constexpr float kStepX = 32.0f;
constexpr float kStepY = 20.0f;
constexpr float kFullX = 1280.0f;
constexpr float kFullY = 800.0f;

}  // namespace

void TransitionClass::OnStart() {
    SetOpacityValue(1.0f);
    shrinking = true;
}

void TransitionClass::Update(float /*dt*/) {
    if (shrinking) {
        if (GetScaleXValue() >= 0.0f) SetScaleXValue(GetScaleXValue() - kStepX);
        if (GetScaleYValue() >= 0.0f) SetScaleYValue(GetScaleYValue() - kStepY);
        if (GetScaleXValue() <= 0.0f) SetVisibleValue(false);
        if (GetScaleYValue() <= 0.0f) SetVisibleValue(false);
        return;
    }
    if (!GetVisibleValue()) return;
    if (GetScaleXValue() <= kFullX) SetScaleXValue(GetScaleXValue() + kStepX);
    if (GetScaleYValue() <= kFullY) SetScaleYValue(GetScaleYValue() + kStepY);
}

}  // namespace Quorrin
