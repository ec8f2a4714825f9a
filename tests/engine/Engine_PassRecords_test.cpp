// The pass records by which a group passes by children that would do nothing: every change a
// pass would see clears the records of the changed node and of the groups above it, the next
// frame draws what it must, and once nothing changes the records settle again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "LeafTestSupport.h"

namespace Engine {
namespace {

using testing::MakeAnimation;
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
    EXPECT_FALSE(PassedBy(GroupOf(near_))) << "it draws";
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
    // What draws nothing in the last row is passed by; what draws is run.
    EXPECT_TRUE(PassedBy(*outer));
    EXPECT_TRUE(PassedBy(*right_));
    EXPECT_FALSE(PassedBy(*leftGroup));
}

}  // namespace
}  // namespace Engine
