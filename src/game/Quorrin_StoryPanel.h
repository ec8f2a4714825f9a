#pragma once
// The story and control panels: one behaviour, each design class a row holding its region. A panel
// starts hidden and, each update, fades toward shown while the player is in its region and toward
// hidden while the player is elsewhere (see Quorrin_Fade.h); the picture is the level's. The copy
// constructor (Clone) copies the sprite part and the row; Save and Load are the sprite's.
#include "game/Quorrin_Fade.h"
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

struct StoryPanelValues {
    FadeRegion region;   // where the player must stand for the panel to show
};

class StoryPanel : public GameSprite<StoryPanel> {
    QUORRIN_ROW_CLASS(StoryPanel, StoryPanelValues)
public:
    explicit StoryPanel(const Row& row) { SetRow(row); }
    StoryPanel(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
    StoryPanel(const StoryPanel& other) = default;

    void OnStart() override { SetOpacityValue(0.0f); }
    void Update(float /*dt*/) override { FadeByRegion(*this, GetValues().region); }
};

}  // namespace Quorrin
