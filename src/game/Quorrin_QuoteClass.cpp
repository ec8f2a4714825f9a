#include "game/Quorrin_QuoteClass.h"

#include "game/Quorrin_LoadClass.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Keys.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_CLASS(QuoteClass)

namespace Quorrin {

// Nothing happens in an update in which one of the screen's objects is missing.
void QuoteClass::Update(float /*dt*/) {
    const LoadClass* logo = Tavrin::FindObject<LoadClass>("logo");
    if (!logo || logo->faded != 1) return;
    if (KeyTriggered(kKeyEnter)) confirmed = true;
    if (!confirmed) return;
    Tavrin::Sprite* quoteLevel = Tavrin::FindObject<Tavrin::Sprite>("quotelevel");
    Tavrin::Text* click = Tavrin::FindObject<Tavrin::Text>("click");
    if (!quoteLevel || !click) return;
    // No clamp: from 1.0 the opacity goes 0.5, 0.0, -0.5 and stays there.
    if (quoteLevel->GetOpacityValue() >= 0.0f) quoteLevel->SetOpacityValue(quoteLevel->GetOpacityValue() - 0.5f);
    click->SetTextValue("");
}

}  // namespace Quorrin
