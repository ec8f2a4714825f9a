// The pass records by which a group passes by children that would do nothing: every change a
// pass would see clears the records of the changed node and of the groups above it, the next
// frame draws what it must, and once nothing changes the records settle again.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LeafTestSupport.h"

namespace Engine {
namespace {

using testing::MakeAnimation;
using testing::Scale;
using testing::Translation;

// Three sprites, each under a transformation group of its own, tagged by the red of their
// colour: `near` in view at the origin, `right` and `left` beside the view at x 2000 and -2000.
// The camera at z 500 with a 90-degree view sees x up to about 500 at z 0.
class PassRecordsTest : public testing::LeafSceneTest {
protected:
    void SetUp() override {
        LeafSceneTest::SetUp();
        near_ = PlaceTagged(0.0f, 0.1f);
        right_ = PlaceTagged(2000.0f, 0.2f);
        left_ = PlaceTagged(-2000.0f, 0.3f);
    }

    Core::RefPtr<Sprite> PlaceTagged(float x, float tag) {
        Core::RefPtr<Sprite> sprite = Place(TAV_NEW Sprite(Sprite::AnimationList{animation_}), x, 0.0f);
        sprite->SetColor(tag, 1.0f, 1.0f, 1.0f);
        return sprite;
    }

    static TransformationGroup& GroupOf(const Core::RefPtr<Sprite>& sprite) {
        return static_cast<TransformationGroup&>(*sprite->GetParent());
    }

    // The tags of the sprites one frame draws, in drawing order.
    std::vector<float> Frame() {
        RenderFrame();
        std::vector<float> tags;
        for (const testing::CapturedDraw& draw : renderer_->draws) tags.push_back(draw.color.r);
        return tags;
    }

    // Whether the group above passes the node by in both passes of the next frame.
    bool PassedBy(const Node& node) const {
        const Node::PassRecord& record = node.GetPassRecord();
        return record.updateUnder != 0 && record.updateUnder == node.GetParent()->GetWorldStamp() &&
               record.drawFrustum == scene_->GetFrustumStamp() && record.drawUnder == record.updateUnder;
    }

    Core::RefPtr<SpriteAnimation> animation_ = MakeAnimation(
        Core::RefPtr<Renderer::ITexture>(TAV_NEW Renderer::FakeTexture("sheet.png", 256, 128)), 2, 0.1f);
    Core::RefPtr<Sprite> near_, right_, left_;
};

TEST_F(PassRecordsTest, CulledSpritesSettleAndSpritesInViewKeepDrawing) {
    EXPECT_EQ(Frame(), (std::vector<float>{0.1f}));
    EXPECT_EQ(Frame(), (std::vector<float>{0.1f}));
    EXPECT_TRUE(PassedBy(GroupOf(right_)));
    EXPECT_TRUE(PassedBy(GroupOf(left_)));
    EXPECT_TRUE(PassedBy(*right_));
    EXPECT_TRUE(GroupOf(near_).GetPassRecord().drawsKept) << "it draws: what it kept";
    EXPECT_FALSE(GroupOf(right_).GetPassRecord().drawsKept);
    EXPECT_EQ(GroupOf(near_).GetPassRecord().updateUnder, scene_->GetWorldStamp()) << "its update does nothing";
    EXPECT_FALSE(PassedBy(*camera_->GetParent())) << "a camera never settles";

    right_->SetPlaying(true);
    EXPECT_EQ(Frame(), (std::vector<float>{0.1f}));
    EXPECT_FALSE(PassedBy(GroupOf(right_))) << "a playing sprite steps every frame";
    EXPECT_TRUE(PassedBy(GroupOf(left_)));
}

// Each row changes the scene; right after the change the records of the changed node and of
// every group above it up to the scene are empty, and two frames then draw the tags of the row
// (the first runs what changed, the second passes by what settled). Rows build on each other.
TEST_F(PassRecordsTest, TheRecordsFollowMovesReparentingRemovalAndHiding) {
    Frame();
    Frame();
    Core::RefPtr<TransformationGroup> nearGroup(&GroupOf(near_));
    Core::RefPtr<TransformationGroup> rightGroup(&GroupOf(right_));
    Core::RefPtr<TransformationGroup> leftGroup(&GroupOf(left_));
    Core::RefPtr<TransformationGroup> outer(TAV_NEW TransformationGroup());
    struct Step {
        const char* what;
        std::function<Node*()> change;   // the changed node
        std::vector<float> drawn;
    };
    const Step steps[] = {
        {"the right group moved into view",
         [&] {
             rightGroup->SetTransform(Translation(100.0f, 0.0f, 0.0f));
             return rightGroup.Get();
         },
         {0.1f, 0.2f}},
        {"and out again",
         [&] {
             rightGroup->SetTransform(Translation(2000.0f, 0.0f, 0.0f));
             return rightGroup.Get();
         },
         {0.1f}},
        {"the left sprite moved under the near group",
         [&] {
             leftGroup->RemoveChild(left_);
             nearGroup->AddChild(left_);
             return left_.Get();
         },
         {0.1f, 0.3f}},
        {"and back under its own group",
         [&] {
             nearGroup->RemoveChild(left_);
             leftGroup->AddChild(left_);
             return left_.Get();
         },
         {0.1f}},
        {"the right group moved under a new group that carries it into view",
         [&] {
             outer->SetTransform(Translation(-1900.0f, 0.0f, 0.0f));
             scene_->RemoveChild(rightGroup);
             scene_->AddChild(outer);
             outer->AddChild(rightGroup);
             return rightGroup.Get();
         },
         {0.1f, 0.2f}},
        {"the new group moved away", [&] {
             outer->SetTransform(Translation(0.0f, 0.0f, 0.0f));
             return outer.Get();
         }, {0.1f}},
        {"the near sprite removed from its group", [&] {
             nearGroup->RemoveChild(near_);
             return nearGroup.Get();
         }, {}},
        {"and put back", [&] {
             nearGroup->AddChild(near_);
             return near_.Get();
         }, {0.1f}},
        {"the right sprite hidden beside the view", [&] {
             right_->SetVisible(false, false);
             return right_.Get();
         }, {0.1f}},
        {"its group brought into view while it is hidden", [&] {
             outer->SetTransform(Translation(-1900.0f, 0.0f, 0.0f));
             return outer.Get();
         }, {0.1f}},
        {"shown again", [&] {
             right_->SetVisible(true, false);
             return right_.Get();
         }, {0.1f, 0.2f}},
        {"the whole new group hidden", [&] {
             outer->SetVisible(false, true);
             return right_.Get();
         }, {0.1f}},
        {"the near sprite mirrored", [&] {
             near_->SetFlipHorizontal(true);
             return near_.Get();
         }, {0.1f}},
        {"the left sprite's box widened to reach the view", [&] {
             left_->GetBoundingVolume().SetLocalBox(
                 BoundingVolume::MakeBox(Math::Vector3(-0.5f, -0.5f, -1.0f), Math::Vector3(40.0f, 0.5f, 0.0f)));
             return left_.Get();
         }, {0.1f, 0.3f}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const Node* node = step.change(); node; node = node->GetParent())
            EXPECT_TRUE(node->GetPassRecord().IsEmpty()) << node->GetClassName();
        EXPECT_EQ(Frame(), step.drawn) << "the frame after the change";
        EXPECT_EQ(Frame(), step.drawn) << "the frame after that";
    }
    // What draws nothing in the last row is passed by; what draws is passed by with the quads it kept.
    EXPECT_TRUE(PassedBy(*outer));
    EXPECT_TRUE(PassedBy(*right_));
    EXPECT_FALSE(right_->GetPassRecord().drawsKept);
    EXPECT_TRUE(PassedBy(*leftGroup));
    EXPECT_TRUE(leftGroup->GetPassRecord().drawsKept);
}

// Sprites in view under nested groups, drawn item by item so that each draw shows the matrices,
// colour and texture it was submitted with. After every change, the frames that follow (the
// first runs what changed, the later ones pass by what settled and submit its kept quads) draw
// exactly what a pass that runs every node draws.
class KeptQuadsTest : public PassRecordsTest {
protected:
    void SetUp() override {
        PassRecordsTest::SetUp();
        scene_->GetRenderQueue().SetDrawRuns(false);
        outer_ = Core::RefPtr<TransformationGroup>(TAV_NEW TransformationGroup());
        outer_->SetTransform(Translation(-200.0f, 50.0f, 0.0f));
        scene_->AddChild(outer_);
        for (int i = 0; i < 2; ++i) {
            Core::RefPtr<TransformationGroup> place(TAV_NEW TransformationGroup());
            place->SetTransform(Translation(150.0f * static_cast<float>(i), 0.0f, -10.0f * static_cast<float>(i)));
            outer_->AddChild(place);
            for (int j = 0; j < 2; ++j) {
                Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{animation_, second_}));
                sprite->SetColor(0.5f + 0.1f * static_cast<float>(i), 0.2f * static_cast<float>(j), 1.0f, 1.0f);
                place->AddChild(sprite);
                inView_.push_back(sprite);
            }
        }
        // A plain group holding sprites itself, one of them beside the view.
        plain_ = Core::RefPtr<Group>(TAV_NEW Group());
        outer_->AddChild(plain_);
        for (float x : {-60.0f, 3000.0f}) {
            Core::RefPtr<TransformationGroup> place(TAV_NEW TransformationGroup());
            place->SetTransform(Translation(x, -120.0f, 0.0f));
            Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{second_}));
            place->AddChild(sprite);
            plain_->AddChild(place);
            inView_.push_back(sprite);
        }
        loose_ = Core::RefPtr<Sprite>(TAV_NEW Sprite(Sprite::AnimationList{animation_}));
        plain_->AddChild(loose_);
    }

    // Each draw as text: texture name, colour, world and texture matrices, bit for bit.
    std::vector<std::string> Draws() {
        RenderFrame();
        std::vector<std::string> out;
        for (const testing::CapturedDraw& draw : renderer_->draws) {
            std::string line = draw.textureName;
            const auto add = [&line](const float* values, int count) {
                for (int k = 0; k < count; ++k) {
                    std::uint32_t bits = 0;
                    std::memcpy(&bits, &values[k], sizeof(bits));
                    line += ' ' + std::to_string(bits);
                }
            };
            add(&draw.color.r, 4);
            add(draw.world.m, 16);
            add(draw.texture.m, 16);
            out.push_back(line);
        }
        return out;
    }

    // A frame with every record in the scene cleared first: every node runs.
    std::vector<std::string> FreshDraws() {
        UnsettleAll(*scene_);
        return Draws();
    }

    static void UnsettleAll(Node& node) {
        node.Unsettle();
        if (node.IsLeaf()) return;
        Group& group = static_cast<Group&>(node);
        for (int i = 0; i < group.GetChildCount(); ++i) UnsettleAll(*group.GetChild(i));
    }

    bool SubmitsKept(const Node& node) const { return PassedBy(node) && node.GetPassRecord().drawsKept; }

    Core::RefPtr<Renderer::FakeTexture> secondSheet_{TAV_NEW Renderer::FakeTexture("second.png", 128, 128)};
    Core::RefPtr<SpriteAnimation> second_ = MakeAnimation(secondSheet_, 3, 0.1f, 32, 32);
    Core::RefPtr<TransformationGroup> outer_;
    Core::RefPtr<Group> plain_;
    Core::RefPtr<Sprite> loose_;
    std::vector<Core::RefPtr<Sprite>> inView_;
};

TEST_F(KeptQuadsTest, SettledSpritesAndGroupsInViewSubmitTheirKeptQuads) {
    const std::vector<std::string> fresh = FreshDraws();
    EXPECT_EQ(fresh.size(), 7u) << "the near sprite, four under the outer group's places, two in the plain group";
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Draws(), fresh) << "frame " << frame;
    EXPECT_TRUE(SubmitsKept(*outer_)) << "settled two passes in a row, it keeps its subtree's quads";
    EXPECT_TRUE(SubmitsKept(GroupOf(near_)));
    EXPECT_TRUE(SubmitsKept(*near_));
    EXPECT_TRUE(PassedBy(GroupOf(right_)));
    EXPECT_FALSE(GroupOf(right_).GetPassRecord().drawsKept) << "culled: nothing to submit";
    EXPECT_FALSE(PassedBy(*scene_->GetChild(0))) << "the camera's group never settles";
}

// A group passing by many children that keep quads looks ahead at the ones to come, which here
// alternate between sprites and groups.
TEST_F(KeptQuadsTest, ManyChildrenOfBothKindsAreDrawnAsAFreshPassDrawsThem) {
    for (int i = 0; i < 24; ++i) {
        Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{i % 3 == 0 ? second_ : animation_}));
        sprite->SetColor(0.02f * static_cast<float>(i), 1.0f, 0.5f, 1.0f);
        if (i % 2 == 0) {
            plain_->AddChild(sprite);
            continue;
        }
        Core::RefPtr<TransformationGroup> place(TAV_NEW TransformationGroup());
        place->SetTransform(Translation(10.0f * static_cast<float>(i), 5.0f * static_cast<float>(i), 0.0f));
        place->AddChild(sprite);
        plain_->AddChild(place);
    }
    const std::vector<std::string> fresh = FreshDraws();
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(Draws(), fresh) << "frame " << frame;
    EXPECT_TRUE(SubmitsKept(*plain_->GetChild(plain_->GetChildCount() - 1)));
    EXPECT_TRUE(SubmitsKept(*outer_));
}

TEST_F(KeptQuadsTest, EveryChangeOfWhatASpriteSubmitsIsDrawnAsAFreshPassDrawsIt) {
    Sprite& first = *inView_[0];
    Sprite& last = *inView_[3];
    TransformationGroup& eye = static_cast<TransformationGroup&>(*camera_->GetParent());
    const struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"nothing", [] {}},
        {"a place moved", [&] { static_cast<TransformationGroup&>(*first.GetParent()).SetTransform(Translation(0.0f, 30.0f, 0.0f)); }},
        {"the outer group scaled", [&] { outer_->SetTransform(Scale(2.0f, 1.5f, 1.0f)); }},
        {"a colour", [&] { first.SetColor(0.25f, 0.75f, 0.5f, 1.0f); }},
        {"an opacity", [&] { last.SetOpacity(0.5f); }},
        {"a frame", [&] { last.SetFrameIndex(1, false); }},
        {"an animation", [&] { first.SetAnimationIndex(1, false); }},
        {"a mirror", [&] { last.SetFlipVertical(true); }},
        {"a sprite hidden", [&] { first.SetVisible(false, false); }},
        {"and shown", [&] { first.SetVisible(true, false); }},
        {"a sprite made part of the head-up display", [&] { loose_->SetHUDObject(true); }},
        {"and back in the scene", [&] { loose_->SetHUDObject(false); }},
        {"a sheet's size", [&] { secondSheet_->Resize(256, 64); }},
        {"the camera moved", [&] { eye.SetTransform(Translation(40.0f, -20.0f, 450.0f)); }},
        {"a sprite moved to another group", [&] {
             const Core::RefPtr<Sprite> held(&last);
             static_cast<Group&>(*last.GetParent()).RemoveChild(held);
             plain_->AddChild(held);
         }},
        {"a place taken out", [&] { outer_->RemoveChild(outer_->GetChild(0)); }},
        {"a sprite added to a settled group", [&] {
             plain_->AddChild(Core::RefPtr<Sprite>(TAV_NEW Sprite(Sprite::AnimationList{second_})));
         }},
        {"the plain group hidden with its subtree", [&] { plain_->SetVisible(false, true); }},
    };
    for (int settle = 0; settle < 3; ++settle) Draws();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        std::vector<std::vector<std::string>> frames;
        for (int frame = 0; frame < 3; ++frame) frames.push_back(Draws());
        const std::vector<std::string> fresh = FreshDraws();
        for (std::size_t frame = 0; frame < frames.size(); ++frame) EXPECT_EQ(frames[frame], fresh) << "frame " << frame;
        // Settled again: each level of groups keeps its quads one frame after the level below,
        // and after three frames more the outer group (three levels above a sprite) is passed by.
        for (int frame = 0; frame < 3; ++frame) Draws();
        EXPECT_EQ(SubmitsKept(*outer_), !loose_->IsHUDObject()) << "a head-up-display sprite never settles";
    }
}

}  // namespace
}  // namespace Engine
