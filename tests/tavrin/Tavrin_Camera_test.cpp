// Cameras, the active listener that the level's sound listener follows, free-fly steps, and the
// viewports that draw a level through cameras.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "TavrinTestSupport.h"
#include "core/Core_File.h"
#include "math/Math_Vector3.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Circle.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Tavrin::testing {
namespace {

// Runs cameras and viewports inside a headless game and checks them through the sound listener's
// position, the scene node transforms and the pixels of the drawn picture. The active listener and
// the free-fly position are static in Camera, so they are shared by every camera and carry over
// from one test to the next unless cleared. Tests set positions or keys first and then run a
// frame, since the frame is what carries them to the sound engine or the keyboard state. This
// camera takes one free-fly step in each Update, so a frame in a layer equals a step.
class FreeFlyCamera : public Camera {
public:
    void Update(float) override { UpdateFromKeyboardValue(); }
};

class Cameras : public GameFixture {
protected:
    // The base fixture must come first because it starts the game. A listener left over from an
    // earlier test would keep the first new camera from becoming the listener, so that is checked
    // here, and the shared free-fly view goes back to its start.
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_EQ(Camera::GetActiveListener(), nullptr);
        Camera::ResetFreeFly();
    }

    // The level and the caller both hold the layer. Its z is the depth the sound listener takes
    // from a camera placed in it.
    Core::RefPtr<Layer> AddLayer(float z) {
        Core::RefPtr<Layer> layer(TAV_NEW Layer(z));
        runner_->GetLevel()->AddLayerValue(layer);
        return layer;
    }

    // Reads what the sound engine was last told, so a moved camera shows here only after a frame
    // has run.
    Math::Vector3 Listener() const { return GetGame().GetSoundEngineValue()->GetListenerPosition(); }
};

TEST_F(Cameras, TheFirstCameraIsTheListenerUntilAnotherIsMadeItAndClonesNeverTakeIt) {
    // No listener exists yet, so the first camera built takes the role and the second finds it
    // occupied.
    Core::RefPtr<Camera> first(TAV_NEW Camera(30.0f));
    Core::RefPtr<Camera> second(TAV_NEW Camera());
    EXPECT_TRUE(first->IsActiveListenerValue());
    EXPECT_FALSE(second->IsActiveListenerValue());
    EXPECT_EQ(second->GetFOVValue(), 45.0f);

    // The field of view is kept both in the camera and in its scene node. The clone must carry
    // both, in a node of its own, or changing one camera would alter the other.
    Core::RefPtr<Camera> copy(static_cast<Camera*>(first->Clone()));
    EXPECT_EQ(copy->GetFOVValue(), 30.0f);
    EXPECT_EQ(copy->GetCameraNode()->GetFOV(), 30.0f);
    EXPECT_NE(copy->GetCameraNode(), first->GetCameraNode());
    EXPECT_FALSE(copy->IsActiveListenerValue());

    second->MakeActiveListenerValue();
    EXPECT_EQ(Camera::GetActiveListener(), second.Get());
    EXPECT_FALSE(first->IsActiveListenerValue());

    // A camera that goes while it is the listener leaves no listener behind.
    second.Release();
    // The role does not fall back to the first camera, which is still alive. It stays empty until
    // another camera is built or asks for it.
    EXPECT_EQ(Camera::GetActiveListener(), nullptr);
    Core::RefPtr<Camera> third(TAV_NEW Camera());
    EXPECT_TRUE(third->IsActiveListenerValue());
}

TEST_F(Cameras, LeavingTheLevelGivesUpTheListenerForEveryCamera) {
    Core::RefPtr<Camera> camera(TAV_NEW Camera());
    layer_->AddGameObjectValue(camera.Get());
    runner_->RunFrame();
    ASSERT_TRUE(camera->IsActiveListenerValue());
    // The test still holds a reference, so the camera survives its removal. It is leaving the
    // level, not being destroyed, that empties the role.
    layer_->RemoveGameObjectValue(camera.Get());
    runner_->RunFrame();
    EXPECT_TRUE(camera->IsDetached());
    EXPECT_EQ(Camera::GetActiveListener(), nullptr);
    Core::RefPtr<Camera> other(TAV_NEW Camera());
    EXPECT_TRUE(other->IsActiveListenerValue());
    EXPECT_FALSE(camera->IsActiveListenerValue());
}

TEST_F(Cameras, TheListenerFollowsTheActiveCameraAtItsLayersDepth) {
    Core::RefPtr<Layer> deep = AddLayer(7.0f);
    Core::RefPtr<Camera> camera(TAV_NEW Camera());
    camera->SetPositionXYValue(12.0f, 34.0f);
    deep->AddGameObjectValue(camera.Get());
    runner_->RunFrame();
    // x and y come from the camera and z from its layer, so the expected place is (12, 34, 7).
    EXPECT_EQ(Listener().x, 12.0f);
    EXPECT_EQ(Listener().y, 34.0f);
    EXPECT_EQ(Listener().z, 7.0f);

    camera->SetPositionXYValue(-5.0f, 6.0f);
    runner_->RunFrame();
    EXPECT_EQ(Listener().x, -5.0f);
    EXPECT_EQ(Listener().z, 7.0f);
}

TEST_F(Cameras, ACameraInNoLayerPutsTheListenerAtDepthZero) {
    Core::RefPtr<Layer> deep = AddLayer(7.0f);
    Core::RefPtr<Camera> placed(TAV_NEW Camera());
    deep->AddGameObjectValue(placed.Get());
    runner_->RunFrame();
    // Having the listener at depth 7 first makes the later 0 a real change rather than a starting
    // value.
    ASSERT_EQ(Listener().z, 7.0f);

    Core::RefPtr<Camera> loose(TAV_NEW Camera());
    loose->SetPositionXYValue(3.0f, 4.0f);
    loose->MakeActiveListenerValue();
    runner_->RunFrame();
    EXPECT_EQ(Listener().x, 3.0f);
    EXPECT_EQ(Listener().y, 4.0f);
    EXPECT_EQ(Listener().z, 0.0f);
}

TEST_F(Cameras, WithNoActiveCameraTheListenerStaysWhereItWas) {
    Core::RefPtr<Camera> camera(TAV_NEW Camera());
    camera->SetPositionXYValue(9.0f, 8.0f);
    runner_->RunFrame();
    // No layer ever took this camera, so this was its last reference. The next frame has no camera
    // to follow and must leave the listener at (9, 8) instead of resetting it.
    camera.Release();
    runner_->RunFrame();
    EXPECT_EQ(Listener().x, 9.0f);
    EXPECT_EQ(Listener().y, 8.0f);
}

TEST_F(Cameras, TenFreeFlyUpStepsMoveFortyUnitsAlongTheViewAndRResets) {
    Core::RefPtr<FreeFlyCamera> camera(TAV_NEW FreeFlyCamera());
    layer_->AddGameObjectValue(camera.Get());
    // Each entry is the keyboard for one frame, and the camera steps once per frame, so ten
    // entries make ten steps.
    std::vector<ReplayFrame> frames(10, runner_->InputFrame({33}));
    runner_->PlayInput(frames);
    runner_->RunFrames(10);
    // The initial view looks down -z: 10 x 4 units along it.
    const Math::Vector3 moved = Camera::GetFreeFlyPosition();
    EXPECT_FLOAT_EQ(moved.x, 0.0f);
    EXPECT_FLOAT_EQ(moved.y, 0.0f);
    EXPECT_FLOAT_EQ(moved.z, -40.0f);

    // A turn to the right (4 degrees about up), then two more steps: they leave -z.
    runner_->PlayInput({runner_->InputFrame({34}), runner_->InputFrame({33})});
    runner_->RunFrames(2);
    // Only the direction is checked: the step still goes mostly towards -z but now has a sideways
    // part. A 4-unit step turned by 4 degrees shifts x by about 0.28.
    EXPECT_LT(Camera::GetFreeFlyPosition().z, -40.0f);
    EXPECT_NE(Camera::GetFreeFlyPosition().x, 0.0f);

    // The reset must clear all that the earlier steps added up, the turned step included.
    runner_->PlayInput({runner_->InputFrame({70})});
    runner_->RunFrame();
    const Math::Vector3 reset = Camera::GetFreeFlyPosition();
    EXPECT_EQ(reset.x, 0.0f);
    EXPECT_EQ(reset.y, 0.0f);
    EXPECT_EQ(reset.z, 0.0f);
}

TEST_F(Cameras, AFreeFlyStepPlacesTheObjectsNodeMovingAtOnceAndTurningFromTheNextStep) {
    // This camera is in no layer, so no frame updates it and only the direct calls below move it.
    Core::RefPtr<Camera> camera(TAV_NEW Camera());
    runner_->PlayInput({runner_->InputFrame({34, 33})});
    // The frame puts both keys into the keyboard state. They are still held for both calls that
    // follow.
    runner_->RunFrame();
    // The turn and the move of one call: the move uses the old view (-z) and shows at once, the
    // turn does not show yet.
    camera->UpdateFromKeyboardValue();
    const Math::Matrix4& transform = camera->GetSceneNode()->GetTransform();
    // Elements 12 to 14 hold the translation and element 0 is 1 while there is no turn. One 4-unit
    // step along -z gives -4 in element 14.
    EXPECT_FLOAT_EQ(transform.m[14], -4.0f);
    EXPECT_EQ(transform.m[12], 0.0f);
    EXPECT_EQ(transform.m[0], 1.0f);
    camera->UpdateFromKeyboardValue();
    // The second call shows the turn made by the first: the cosine of 4 degrees is about 0.998,
    // just under 1.
    EXPECT_LT(camera->GetSceneNode()->GetTransform().m[0], 1.0f);
}

TEST_F(Cameras, ASavedCameraKeepsItsFieldOfViewAndTheListenerIsRestored) {
    Core::RefPtr<Camera> camera(TAV_NEW Camera(70.0f));
    Core::MemoryFile file;
    // The camera is written before the listener and must be read back in that order, as both share
    // one stream.
    file.WriteObject(camera.Get());
    Camera::SaveActiveListener(file);
    // With the original gone, the listener found after loading can only be the camera that was
    // read back.
    camera.Release();
    ASSERT_EQ(Camera::GetActiveListener(), nullptr);

    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<Camera> back(Core::ReadObjectAs<Camera>(in));
    ASSERT_TRUE(back);
    Camera::LoadActiveListener(in);
    ASSERT_FALSE(in.Fail());
    EXPECT_EQ(back->GetFOVValue(), 70.0f);
    EXPECT_EQ(back->GetCameraNode()->GetFOV(), 70.0f);
    EXPECT_EQ(Camera::GetActiveListener(), back.Get());
}

TEST_F(Cameras, ScriptsMakeCamerasWithTheirFieldOfView) {
    lua_State* L = GetMainLuaState();
    LuaBinding<Camera>::Register(L);
    // SetFOV without an argument must leave the 60 as it is, which is checked further down on the
    // C++ side. The listener role goes to `plain` although `wide` was built first.
    ASSERT_EQ(luaL_dostring(L, "wide = Camera:new(60) plain = Camera:new() "
                               "fov = wide:GetFOV() .. ',' .. plain:GetFOV() wide:SetFOV() "
                               "plain:MakeActiveListener() listening = plain:IsActiveListener()"),
              0)
        << lua_tostring(L, -1);
    lua_getglobal(L, "fov");
    EXPECT_STREQ(lua_tostring(L, -1), "60,45");
    lua_getglobal(L, "listening");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 2);
    // Cameras from `new` belong to no one until a layer takes them: hand them to the layer.
    lua_getglobal(L, "wide");
    Camera* wide = LuaBinding<Camera>::To(L, -1);
    lua_getglobal(L, "plain");
    Camera* plain = LuaBinding<Camera>::To(L, -1);
    lua_pop(L, 2);
    ASSERT_TRUE(wide && plain);
    EXPECT_EQ(wide->GetFOVValue(), 60.0f);
    layer_->AddGameObjectValue(wide);
    layer_->AddGameObjectValue(plain);
    // Setting the globals to nil removes them, so no later script reaches these cameras by name.
    lua_pushnil(L);
    lua_setglobal(L, "wide");
    lua_pushnil(L);
    lua_setglobal(L, "plain");
}

// --- viewports ---

class Viewports : public Cameras {};

TEST_F(Viewports, AViewportNeverDrawsThroughACameraThatIsGone) {
    Core::RefPtr<Viewport> viewport(TAV_NEW Viewport(0, 0, 100, 100));
    {
        // The camera lives only inside this block. The viewport does not keep it alive, and has to
        // forget it when it goes.
        Core::RefPtr<Camera> camera(TAV_NEW Camera());
        viewport->SetCameraValue(camera.Get());
        EXPECT_EQ(viewport->GetCameraValue(), camera.Get());
    }
    EXPECT_EQ(viewport->GetCameraValue(), nullptr);
    viewport->Render();   // nothing to draw through, and nothing freed is touched
    Core::MemoryFile file;
    // Saving must also work for a viewport that has no camera to write.
    viewport->Save(file);
    EXPECT_FALSE(file.Fail());
}

TEST_F(Viewports, RectanglesNeverGoNegative) {
    // Only the negative width becomes 0. The height of 40 stays, as each side is limited on its
    // own.
    Viewport viewport(5, 6, -3, 40);
    EXPECT_EQ(viewport.GetWidthValue(), 0);
    EXPECT_EQ(viewport.GetHeightValue(), 40);
    viewport.SetWidthValue(-5);
    EXPECT_EQ(viewport.GetWidthValue(), 0);
    viewport.SetRectangleValue(1, 2, 30, -1);
    EXPECT_EQ(viewport.GetXValue(), 1);
    EXPECT_EQ(viewport.GetHeightValue(), 0);
}

TEST_F(Viewports, ScriptMethodsFollowTheirArgumentRules) {
    lua_State* L = GetMainLuaState();
    LuaBinding<Camera>::Register(L);
    LuaBinding<Viewport>::Register(L);
    Core::RefPtr<Viewport> viewport(TAV_NEW Viewport(1, 2, 3, 4));
    Core::RefPtr<Camera> camera(TAV_NEW Camera());
    LuaBinding<Viewport>::Push(L, viewport.Get());
    lua_setglobal(L, "v");
    camera->PushToLua(L);
    lua_setglobal(L, "c");
    // The script collects its results in globals that are compared below. Position fractions are
    // cut off, so 10.7 and 20.2 read back as 10 and 20, and the failed SetPosition call must leave
    // them alone. Without a camera GetCamera returns no value at all, not nil, which is why select
    // counts the results.
    ASSERT_EQ(luaL_dostring(L, R"(
        v:Set(10, 20, 30)                      -- three arguments change nothing
        a = table.concat({v:Get()}, ",")
        v:SetWidth(-5)
        b = v:GetWidth()
        v:SetPosition({X = 10.7, Y = 20.2})
        p = v:GetPositionX() .. "," .. v:GetPositionY()
        assert(not pcall(v.SetPosition, v, 7)) -- one number is not a point: the argument error
        q = v:GetPositionX()
        none = select("#", v:GetCamera())
        v:SetCamera(v)                         -- not a camera: ignored
        still = select("#", v:GetCamera())
        v:SetCamera(c)
        same = v:GetCamera() == nil and "nil" or v:GetCamera():GetFOV()
        v:SetName("left") name = v:GetName()
    )"),
              0)
        << lua_tostring(L, -1);
    // A std::string must not be built from a null pointer, so a global that is missing or not text
    // reads as "<nil>" and fails its comparison plainly.
    auto text = [L](const char* name) {
        lua_getglobal(L, name);
        std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<nil>";
        lua_pop(L, 1);
        return value;
    };
    EXPECT_EQ(text("a"), "1,2,3,4");
    EXPECT_EQ(text("b"), "0");
    EXPECT_EQ(text("p"), "10,20");
    EXPECT_EQ(text("q"), "10");
    EXPECT_EQ(text("none"), "0");
    EXPECT_EQ(text("still"), "0");
    // 45 is the default field of view, so the script got the real camera back.
    EXPECT_EQ(text("same"), "45");
    EXPECT_EQ(viewport->GetNameValue(), "left");
    EXPECT_EQ(viewport->GetCameraValue(), camera.Get());
    lua_pushnil(L);
    lua_setglobal(L, "v");
    lua_pushnil(L);
    lua_setglobal(L, "c");
}

// The mean column of the pixels of one colour inside columns [from, to), or -1 when none.
double MeanColumn(const std::vector<std::uint8_t>& picture, int width, int from, int to,
                  bool (*match)(const std::uint8_t*)) {
    double sum = 0.0;
    int count = 0;
    // The picture has three bytes a pixel and no row padding, so the height follows from its size.
    const int height = static_cast<int>(picture.size() / 3 / static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = from; x < to; ++x) {
            if (match(&picture[(static_cast<std::size_t>(y) * width + x) * 3])) {
                sum += x;
                ++count;
            }
        }
    }
    // Columns start at 0, so -1 cannot be mistaken for a real mean.
    return count ? sum / count : -1.0;
}

// The limits leave room for blended edges, yet shut out every clear colour used below: red lacks
// green, white has too much blue, and the dark blue and green lack red.
bool IsYellow(const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 80; }

TEST_F(Viewports, TwoViewportsShowOneLevelFromTwoPlacesAndOneWithoutACameraDrawsNothing) {
    // A level that draws only its own viewports, over a red clear.
    runner_.reset();
    // The fixture's own game is shut down before this one starts. Its factory makes a plain Level,
    // so nothing but the viewports can put the ring on the picture.
    runner_ = std::make_unique<GameRunner>([](const Engine::ApplicationSettings& settings) {
        Core::RefPtr<LevelFactory> factory(
            TAV_NEW FunctionLevelFactory(1, [](std::uint32_t) { return Core::RefPtr<Level>(TAV_NEW Level()); }));
        return Core::RefPtr<Game>(TAV_NEW Game(factory, settings, 0));
    });
    // The level exists only once the first frame has run.
    runner_->RunFrame();
    Level* level = runner_->GetLevel();
    ASSERT_NE(level, nullptr);
    level->SetClearBackBuffer(true);
    level->SetClearColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    Core::RefPtr<Layer> layer(TAV_NEW Layer(0.0f));
    level->AddLayerValue(layer);

    Core::RefPtr<Circle> ring(TAV_NEW Circle(30.0f));
    ring->SetColorValue(Math::Color(1.0f, 1.0f, 0.0f, 1.0f));
    layer->AddGameObjectValue(ring.Get());
    // With a 90-degree view from 100 units away, a 200-pixel-high viewport shows one unit a pixel.
    Core::RefPtr<Camera> left(TAV_NEW Camera(90.0f));
    Core::RefPtr<Camera> right(TAV_NEW Camera(90.0f));
    // The z order serves as the camera's distance from the ring: at 100 units a 90-degree view
    // spans 2 x 100 x tan 45 = 200 units in height.
    left->SetZOrderValue(100.0f);
    right->SetZOrderValue(100.0f);
    left->SetPositionXYValue(-40.0f, 0.0f);
    right->SetPositionXYValue(40.0f, 0.0f);
    layer->AddGameObjectValue(left.Get());
    layer->AddGameObjectValue(right.Get());

    const int width = GameRunner::kWidth, height = GameRunner::kHeight, half = width / 2;
    Core::RefPtr<Viewport> first(TAV_NEW Viewport(0, 0, half, height));
    Core::RefPtr<Viewport> second(TAV_NEW Viewport(half, 0, half, height));
    Core::RefPtr<Viewport> blind(TAV_NEW Viewport(0, 0, 60, 60));
    first->SetClearColorValue(Math::Color(0.0f, 0.0f, 0.5f, 1.0f));
    second->SetClearColorValue(Math::Color(0.0f, 0.5f, 0.0f, 1.0f));
    // White would stand out against the first viewport's blue, so even a mere clear by the
    // viewport without a camera would be noticed.
    blind->SetClearColorValue(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    first->SetCameraValue(left.Get());
    second->SetCameraValue(right.Get());
    level->AddViewportValue(first.Get());
    level->AddViewportValue(second.Get());
    level->AddViewportValue(blind.Get());
    level->AddViewportValue(first.Get());   // listed once only
    EXPECT_EQ(level->GetViewportsCount(), 3u);

    runner_->RunFrames(2);
    const std::vector<std::uint8_t> picture = runner_->ReadPicture();
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(width * height * 3));
    runner_->Screenshot("viewports_two_cameras");

    // The ring at the origin: 40 pixels right of the left view's centre, 40 left of the right's.
    EXPECT_NEAR(MeanColumn(picture, width, 0, half, IsYellow), half / 2 + 40, 2.0);
    // The halves are measured apart, so one ring drawn across the whole window could not pass for
    // two views.
    EXPECT_NEAR(MeanColumn(picture, width, half, width, IsYellow), half + half / 2 - 40, 2.0);
    // The blind viewport (bottom left, 60 x 60) left the first viewport's blue as it was.
    const std::uint8_t* corner = &picture[(static_cast<std::size_t>(height - 10) * width + 10) * 3];
    // A white clear would push red and green to 255. The expected blue of 0.5 comes out near 128,
    // above the limit of 100.
    EXPECT_LT(corner[0], 30);
    EXPECT_LT(corner[1], 30);
    EXPECT_GT(corner[2], 100);
    // The second viewport's own clear colour on the right.
    const std::uint8_t* rightCorner = &picture[(static_cast<std::size_t>(10) * width + width - 10) * 3];
    EXPECT_GT(rightCorner[1], 100);
    EXPECT_LT(rightCorner[0], 30);

    // Without cameras nothing at all is drawn: the level's red clear shows everywhere.
    first->SetCameraValue(nullptr);
    second->SetCameraValue(nullptr);
    runner_->RunFrame();
    const std::vector<std::uint8_t> empty = runner_->ReadPicture();
    const std::uint8_t* middle = &empty[(static_cast<std::size_t>(height / 2) * width + width / 4) * 3];
    // This pixel is in the middle of the first viewport, which was drawn over before. Red here
    // shows that not even its blue clear took place.
    EXPECT_GT(middle[0], 200);
    EXPECT_LT(middle[1], 30);
    EXPECT_EQ(MeanColumn(empty, width, 0, width, IsYellow), -1.0);
    layer.Release();
}

}  // namespace
}  // namespace Tavrin::testing
