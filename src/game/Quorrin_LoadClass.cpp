#include "game/Quorrin_LoadClass.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_Keys.h"

QUORRIN_IMPLEMENT_CLASS(LoadClass)

namespace Quorrin {

LoadClass::LoadClass() { BuildMachines(); }

LoadClass::LoadClass(lua_State* L) : GameSprite(L) {
    BuildMachines();
    fadeOn = 1;
}

LoadClass::LoadClass(const LoadClass& other) : GameSprite(other), fadeOn(other.fadeOn), loadSM(CloneMachine(other.loadSM, this)) {}

void LoadClass::Save(Core::File& file) {
    GameSprite::Save(file);
    if (loadSM) loadSM->Save(file);
}

void LoadClass::Load(Core::File& file) {
    GameSprite::Load(file);
    if (loadSM) loadSM->Load(file);
}

// "loadSM": state 0 "S1" hides the owner when entered; state 1 "S0", the initial state, goes to
// "S1" after three seconds. Nothing runs it: the object only saves and loads it.
void LoadClass::BuildMachines() {
    Core::RefPtr<Tavrin::State<LoadClass>> s1(TAV_NEW Tavrin::State<LoadClass>(0.0f));
    s1->SetName("S1");
    s1->SetOnEnter(&LoadClass::HideOwner);
    Core::RefPtr<Tavrin::State<LoadClass>> s0(TAV_NEW Tavrin::State<LoadClass>(3.0f));
    s0->SetName("S0");
    s0->AddTransition(0, &LoadClass::Always, 0.0f);
    Tavrin::StateMachine<LoadClass>::StateList states{s1, s0};
    loadSM = TAV_NEW Tavrin::StateMachine<LoadClass>(states, 1, 0.0f, this);
    loadSM->SetName("loadSM");
}

void LoadClass::HideOwner(float /*dt*/) { SetVisibleValue(false); }

bool LoadClass::Always(float /*dt*/) { return true; }

void LoadClass::OnStart() {
    faded = 0;
    started = 0;
}

// Enter starts a fade of 0.005 a frame down to nothing; the quote screen waits for `faded`.
void LoadClass::Update(float /*dt*/) {
    if (KeyHeld(kKeyEnter)) started = 1;
    if (started) {
        const float opacity = GetOpacityValue();
        if (opacity >= 1.0f || opacity <= 0.0f) fadeOn = !fadeOn;
        if (fadeOn) SetOpacityValue(opacity - 0.005f);
    }
    if (GetOpacityValue() <= 0.0f) {
        faded = 1;
        started = 0;
    }
}

}  // namespace Quorrin
