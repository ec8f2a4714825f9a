// The text game object: fonts, colour through the update, saved games, network records, clones;
// and a picture of the sprite, tile-map and text objects drawn from the shipped content.
#include <gtest/gtest.h>

#include "TavrinTestSupport.h"
#include "core/Core_File.h"
#include "engine/Engine_BitmapFont.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_Text.h"
#include "tavrin/Tavrin_TileMap.h"

namespace Tavrin::testing {
namespace {

using TextObjects = GameFixture;

// The setters change only the object, and the copy to the text node happens while a frame runs.
// The test therefore reads the node both before and after the second RunFrame.
TEST_F(TextObjects, TheObjectColourReachesTheTextAfterTheNextUpdate) {
    Core::RefPtr<Text> text(TAV_NEW Text("Hello", ""));
    ASSERT_TRUE(text->GetTextNode());
    // An empty font path still gives the node a font, before any frame has run.
    EXPECT_TRUE(text->GetTextNode()->GetFont());
    layer_->AddGameObjectValue(text.Get());
    runner_->RunFrame();
    text->SetColorValue(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    text->SetOpacityValue(0.25f);
    // Green is still 1 here although the object is already red with green 0: the node keeps its
    // old colour until the next frame.
    EXPECT_EQ(text->GetTextNode()->GetColor().g, 1.0f);
    runner_->RunFrame();
    EXPECT_EQ(text->GetTextNode()->GetColor().g, 0.0f);
    EXPECT_EQ(text->GetTextNode()->GetOpacity(), 0.25f);
}

TEST_F(TextObjects, SaveAndLoadKeepTheTextFontAndHudFlag) {
    const Core::String fontPath = Engine::BitmapFont::GetDefaultFontPath();
    Core::RefPtr<Text> text(TAV_NEW Text("Saved words", fontPath));
    text->SetHUDObjectValue(true);
    Core::MemoryFile out;
    out.WriteObject(text.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::RefPtr<Text> loaded(Core::ReadObjectAs<Text>(in));
    // A failed read stops the test here, before the lines below go through the loaded pointer.
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(loaded && loaded->GetTextNode());
    EXPECT_EQ(loaded->GetTextValue(), Core::String("Saved words"));
    EXPECT_TRUE(loaded->IsHUDObjectValue());
    // The font comes back from Resources\Fonts\DefaultFont\DefaultFont beside the executable.
    ASSERT_TRUE(loaded->GetTextNode()->GetFont());
    // Only the last part of the font's name is compared, because the record does not keep the
    // folder.
    EXPECT_EQ(Core::String::GetFileName(loaded->GetTextNode()->GetFont()->GetName()), Core::String("DefaultFont"));
    EXPECT_TRUE(loaded->GetTextNode()->GetFont()->IsLoaded());
}

TEST_F(TextObjects, ASavedFontNameThatIsNotABareNameGivesTheDefaultFont) {
    // The record keeps the font name after its last backslash: "..", which names no font folder.
    Core::RefPtr<Text> text(TAV_NEW Text("x", "Fonts\\.."));
    Core::MemoryFile out;
    out.WriteObject(text.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::RefPtr<Text> loaded(Core::ReadObjectAs<Text>(in));
    ASSERT_TRUE(loaded && loaded->GetTextNode());
    // This compares the font objects and not their names, so it holds only if the loaded text
    // shares the very font that Get("") hands out.
    EXPECT_EQ(loaded->GetTextNode()->GetFont(), Engine::BitmapFont::Get(""));
}

TEST_F(TextObjects, NetworkRecordsCarryTheTextAndTheHudFlag) {
    Core::RefPtr<Text> sender(TAV_NEW Text("score 10", ""));
    sender->SetHUDObjectValue(true);
    // The receiver starts with another text and without the flag being set, so both values checked
    // below have to come out of the record.
    Core::RefPtr<Text> receiver(TAV_NEW Text("old", ""));
    Core::MemoryFile sync;
    sender->NetworkSyncSend(sync);
    Core::MemoryFile in(sync.GetData(), sync.GetSize());
    receiver->NetworkSyncReceive(in);
    EXPECT_EQ(receiver->GetTextValue(), Core::String("score 10"));
    EXPECT_TRUE(receiver->IsHUDObjectValue());
    // An empty text has to replace "score 10" on the receiver; a reader that took empty as "no
    // change" would fail the last check.
    sender->SetTextValue("");
    Core::MemoryFile save;
    sender->NetworkSave(save);
    Core::MemoryFile load(save.GetData(), save.GetSize());
    receiver->NetworkLoad(load);
    EXPECT_EQ(receiver->GetTextValue(), Core::String(""));
}

TEST_F(TextObjects, AClonesTheSameTextInTheSameFontWithItsHudFlag) {
    Core::RefPtr<Text> text(TAV_NEW Text("twin", ""));
    text->SetHUDObjectValue(true);
    Core::RefPtr<Text> copy(static_cast<Text*>(text->Clone()));
    ASSERT_TRUE(copy->GetTextNode());
    // The copy needs a node of its own, or a change to one text would show in the other; the font,
    // compared below, is shared by both.
    EXPECT_NE(copy->GetTextNode(), text->GetTextNode());
    EXPECT_EQ(copy->GetTextValue(), Core::String("twin"));
    EXPECT_EQ(copy->GetTextNode()->GetFont(), text->GetTextNode()->GetFont());
    EXPECT_TRUE(copy->IsHUDObjectValue());
}

TEST_F(TextObjects, ATextWithoutANodeWritesAnEmptyRecord) {
    Core::RefPtr<Text> text(TAV_NEW Text());
    // With no node there is nowhere to keep the text, so the call is dropped and the getter gives
    // an empty string. The record still loads as an object.
    text->SetTextValue("ignored");
    EXPECT_EQ(text->GetTextValue(), Core::String());
    Core::MemoryFile out;
    out.WriteObject(text.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::RefPtr<Text> loaded(Core::ReadObjectAs<Text>(in));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetTextValue(), Core::String());
}

// A picture, looked at: a 4 x 2 sheet animating through its six frames, a whole image as one
// frame, a tile map from tiles.png with an animated tile, and a text in the default font.
TEST_F(TextObjects, SpritesTileMapsAndTextDrawFromTheShippedContent) {
    Core::RefPtr<Sprite> animated(TAV_NEW Sprite());
    // The sheet has 4 x 2 = 8 cells but only six durations are given, so one round takes 6 x 0.2 =
    // 1.2 s.
    animated->SetAnimations({Core::RefPtr<SpriteAnimation>(TAV_NEW SpriteAnimation(
        "Resources\\Animations\\stalactite.png", 4, 2, std::vector<float>(6, 0.2f)))});
    animated->PlayValue(true);
    animated->SetPositionXYValue(-120.0f, 20.0f);
    layer_->AddGameObjectValue(animated.Get());

    Core::RefPtr<Sprite> whole(TAV_NEW Sprite());
    whole->SetAnimations({Core::RefPtr<SpriteAnimation>(TAV_NEW SpriteAnimation("Resources\\Animations\\hud.png", 1, 1, 1, 0.0f))});
    whole->SetPositionXYValue(-60.0f, 0.0f);
    whole->SetScaleXValue(0.5f);
    whole->SetScaleYValue(0.5f);
    layer_->AddGameObjectValue(whole.Get());

    Core::RefPtr<TileBank> bank(TAV_NEW TileBank("Resources\\Animations\\tiles.png"));
    // The sheet's texture rows count from its bottom: the art's top row is bank Row 15.
    bank->SetAnimationValue(TileBankEntry(0, 11), {TileBankEntry(0, 11), TileBankEntry(1, 11)}, {0.2f, 0.2f});
    Core::RefPtr<TileMap> map(TAV_NEW TileMap());
    // The cells must exist before they are set, since SetTileValue does nothing on a map without
    // them.
    ASSERT_TRUE(map->Initialize(8, 3, bank.Get(), Core::String()));
    for (int column = 0; column < 8; ++column) {
        map->SetTileValue(column, 0, TileBankEntry(1, 15));
        map->SetTileValue(column, 1, TileBankEntry(0, 15));
    }
    map->SetTileValue(2, 2, TileBankEntry(0, 14));
    // This cell holds the tile animated above, so it alternates between bank Columns 0 and 1 of
    // Row 11, drawn tile indices 11 and 1 x 16 + 11 = 27.
    map->SetTileValue(5, 2, TileBankEntry(0, 11));
    map->SetTileValue(6, 2, TileBankEntry(0, 10));
    map->SetPositionXYValue(40.0f, -90.0f);
    // At half scale a 32 unit tile covers 16, so the map is 8 x 16 = 128 units wide and 3 x 16 =
    // 48 high.
    map->SetScaleXValue(0.5f);
    map->SetScaleYValue(0.5f);
    layer_->AddGameObjectValue(map.Get());

    Core::RefPtr<Text> text(TAV_NEW Text("Sprites, tiles and text", ""));
    text->SetPositionXYValue(-150.0f, 80.0f);
    layer_->AddGameObjectValue(text.Get());

    std::vector<int> frames;
    // The shots fall at about 0.217, 0.433 and 0.65 s, well inside one 1.2 s round, so the
    // animation cannot have come back to an earlier frame.
    for (int shot = 0; shot < 3; ++shot) {
        runner_->RunFrames(13);
        frames.push_back(animated->GetCurrentFrameIndexValue());
        const std::string path = runner_->Screenshot("sprites_tiles_text_" + std::to_string(shot));
        EXPECT_FALSE(path.empty());
    }
    // 13 frames of 1/60 s are 0.217 s: more than one 0.2 s frame each time.
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    const std::vector<std::uint8_t> picture = runner_->ReadPicture();
    int lit = 0;
    // The picture has three bytes per pixel and each byte is counted by itself: a white pixel adds
    // 3, so passing 1000 takes at least 334 pixels. The count does not tell which object lit them.
    for (std::uint8_t value : picture) lit += value > 16 ? 1 : 0;
    EXPECT_GT(lit, 1000);
}

}  // namespace
}  // namespace Tavrin::testing
