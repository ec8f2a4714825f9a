#pragma once
// The in-level quotes: one behaviour, each design class a row holding its line and its region. A
// quote starts hidden and, each update the level has a player, shows its line and fades toward
// shown while the player is in its region and toward hidden while the player is elsewhere (see
// Quorrin_Fade.h). The line is set again in every such update, so whatever a script wrote lasts one
// frame. The copy constructor (Clone) copies the text part and the row; Save and Load are the
// text's.
#include "game/Quorrin_Fade.h"
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

struct InLevelQuoteValues {
    const char* line;    // the line the quote always shows
    FadeRegion region;   // where the player must stand for it to show
};

class InLevelQuote : public GameText<InLevelQuote> {
    QUORRIN_ROW_CLASS(InLevelQuote, InLevelQuoteValues)
public:
    explicit InLevelQuote(const Row& row) { SetRow(row); }
    InLevelQuote(const Row& row, lua_State* L) : GameText(L) { SetRow(row); }
    InLevelQuote(const InLevelQuote& other) = default;

    void OnStart() override { SetOpacityValue(0.0f); }
    void Update(float /*dt*/) override {
        bool inside = false;
        if (!FindPlayerInside(GetValues().region, inside)) return;
        SetTextValue(GetValues().line);
        FadeStep(*this, inside);
    }
};

}  // namespace Quorrin
