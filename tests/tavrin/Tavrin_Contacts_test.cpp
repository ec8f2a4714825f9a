// The contact builder, over collision results filled by hand: what the physics engine gets from
// touching objects, static shapes and tile maps, and what a filter can change.
#include <gtest/gtest.h>

#include "TavrinTestSupport.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_PhysicsEngine.h"

namespace Tavrin::testing {
namespace {

// Pairs the watched object with the static body; every other question is answered as the game's
// own filter does. Counts the questions.
class OneWayGame : public Game {
public:
    using Game::Game;
    // Answers one question per possible contact. The count goes up before the refusal, so refused
    // questions are counted too, which the last test relies on when it expects 4. With the one-way
    // flag set, the game's own filter still decides whether the contact is made.
    bool FilterContact(GameObject* a, GameObject* b, float& restitution, float& friction) override {
        ++questions;
        if (refuseAll) return false;
        if (a == oneWayFor && b) SetOneWayCollisionValue(true);
        return Game::FilterContact(a, b, restitution, friction);
    }
    // Compared with the first object of a question only, so contacts built from the other object's
    // results stay ordinary.
    GameObject* oneWayFor = nullptr;
    bool refuseAll = false;
    int questions = 0;
};

// The new actor goes into `actors`, and whoever owns that list must delete it after the object
// using it is gone. The object itself is not in the list; it is returned for the caller to hand
// on.
Collision2D::DynamicObject* MakeCircleObject(std::vector<Collision2D::CollisionActor*>& actors) {
    auto* actor = new Collision2D::CollisionActor;
    auto* animation = new Collision2D::CollisionAnimation;
    auto* frame = new Collision2D::CollisionFrame;
    frame->AddCircle(Math::Vector2D(0.0f, 0.0f), 5.0f, 1, true);
    frame->SetBoundingRectangleValue(Collision2D::TavRect(5, -5, 5, -5), true);
    animation->AddFrame(frame);
    actor->AddAnimation(animation);
    actors.push_back(actor);
    auto* object = new Collision2D::DynamicObject;
    object->InitCollisionActor(actor, 0, 0);
    return object;
}

// A line-segment entry with `points` intersection points.
Collision2D::LNS_C Segment(int points, float penetration) {
    Collision2D::LNS_C entry;
    entry.numberOfIntersectedPoints = points;
    entry.SetPenetration(penetration);
    entry.contactPosition = Math::Vector2D(7.0f, 8.0f);
    // Writes one point and one normal for each k, so `points` must not exceed the four a record
    // holds. The points lie at (0, 1), (1, 1) and so on, all with the normal (0, 1).
    for (int k = 0; k < points; ++k) {
        entry.contactPoint[k] = Math::Vector2D(static_cast<float>(k), 1.0f);
        entry.normal[k] = Math::Vector2D(0.0f, 1.0f);
    }
    return entry;
}

// Two game objects in a running game whose collision results the tests write by hand. A test fills
// results through Touch() or ResultsOf(), calls Build(), and looks at the contacts that came out.
class Contacts : public ::testing::Test {
protected:
    void SetUp() override {
        runner_ = std::make_unique<GameRunner>([](const Engine::ApplicationSettings& settings) {
            Core::RefPtr<LevelFactory> factory(TAV_NEW FunctionLevelFactory(
                1, [](std::uint32_t) { return Core::RefPtr<Level>(TAV_NEW RunnerLevel()); }));
            return Core::RefPtr<Game>(TAV_NEW OneWayGame(factory, settings, 0));
        });
        // The first frame makes the level, so it has to run before the layer can be added to it.
        // No frame runs after SetUp(), so the collision engine does not overwrite what the tests
        // write.
        runner_->RunFrame();
        layer_ = TAV_NEW Layer(0.0f);
        ASSERT_TRUE(runner_->GetLevel()->AddLayerValue(layer_));
        for (Core::RefPtr<GameObject>* object : {&a_, &b_}) {
            *object = TAV_NEW GameObject();
            ASSERT_TRUE((*object)->AddCollision(MakeCircleObject(actors_), layer_->GetCollisionIdValue()));
            ASSERT_TRUE((*object)->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0));
            layer_->AddGameObjectValue(object->Get());
        }
        b_->SetPositionXYValue(3.0f, 4.0f);
    }
    // The references go first, then the game, and the actors last, because the collision objects
    // were initialised with pointers to them.
    void TearDown() override {
        a_.Release();
        b_.Release();
        layer_.Release();
        runner_.reset();
        Collision2D::DeleteCollisionActors(actors_);
    }

    OneWayGame& GetGame() const { return runner_->GetGameAs<OneWayGame>(); }
    Physics2D::PhysicsEngine& Physics() const { return *GetGame().GetPhysicsEngineValue(); }
    // A reference to the engine's own results for this object, so what a test writes here is what
    // the builder reads.
    Collision2D::CollisionResults& ResultsOf(const GameObject& object) const {
        return *GetGame().GetCollisionEngineValue()->GetDynamicObjectResults(object.GetCollisionIdValue());
    }

    // `self` touched `other` with one segment entry of `points` points.
    void Touch(const GameObject& self, const GameObject& other, int points, const Math::Vector2D& at) {
        Collision2D::CollisionResults& results = ResultsOf(self);
        Collision2D::DGEO_C record;
        record.id = other.GetCollisionIdValue();
        record.contactPosition = at;
        record.lineSegments.assign(1, Segment(points, 0.5f));
        record.currentLineSegmentsNumber = 1;
        // Only record 0 is used, so a second Touch() with the same `self` replaces the first. The
        // touch is one-sided: for contacts from both sides, call it again with the objects
        // swapped.
        if (results.dgeoResults.empty()) results.dgeoResults.resize(1);
        results.dgeoResults[0] = record;
        results.currentDGEONumber = 1;
    }

    // The builder once, as the physics engine calls it; the contacts it made.
    std::vector<Physics2D::Contact*> Build() {
        // Contacts of an earlier Build() stay in the engine's list, so only those added after this
        // size are returned.
        const std::size_t before = Physics().GetContacts().size();
        Physics().GetContactListUpdate()(&Physics(), Physics().GetContactListUpdateData());
        std::vector<Physics2D::Contact*> made;
        for (std::size_t i = before; i < Physics().GetContacts().size(); ++i) made.push_back(Physics().GetContacts()[i].Get());
        return made;
    }

    Physics2D::RigidBody* BodyOf(const GameObject& object) const {
        return Physics().FindRigidBody(static_cast<std::uint32_t>(object.GetPhysicsIdValue()));
    }

    std::unique_ptr<GameRunner> runner_;
    Core::RefPtr<Layer> layer_;
    Core::RefPtr<GameObject> a_, b_;
    std::vector<Collision2D::CollisionActor*> actors_;
};

// Four points on each of two sides make 4 + 4 = 8 contacts, A's first: made[0] to made[3] have A
// as body 1, made[4] to made[7] have B.
TEST_F(Contacts, FourPointsGiveFourContactsFromEachSide) {
    Touch(*a_, *b_, 4, Math::Vector2D(1.0f, 1.0f));
    Touch(*b_, *a_, 4, Math::Vector2D(2.0f, 2.0f));
    const std::vector<Physics2D::Contact*> made = Build();
    ASSERT_EQ(made.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(made[i]->GetBody1(), BodyOf(*a_));
        EXPECT_EQ(made[i]->GetBody2(), BodyOf(*b_));
        EXPECT_EQ(made[i + 4]->GetBody1(), BodyOf(*b_));
        EXPECT_EQ(made[i + 4]->GetBody2(), BodyOf(*a_));
    }
    // Eight questions, each starting from the default coefficients.
    EXPECT_EQ(GetGame().questions, 8);
}

// Two points a side give four contacts. The flag is set while A's two questions are answered and
// must not carry over to B's two, which come after.
TEST_F(Contacts, AOneWayFilterPairsTheFirstObjectWithTheStaticBody) {
    GetGame().oneWayFor = a_.Get();
    Touch(*a_, *b_, 2, Math::Vector2D(1.0f, 1.0f));
    Touch(*b_, *a_, 2, Math::Vector2D(2.0f, 2.0f));
    const std::vector<Physics2D::Contact*> made = Build();
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0]->GetBody2(), Physics().GetOwnStaticBody());
    EXPECT_EQ(made[1]->GetBody2(), Physics().GetOwnStaticBody());
    // B's own questions are its own: it still pairs with A.
    EXPECT_EQ(made[2]->GetBody2(), BodyOf(*a_));
    EXPECT_EQ(made[3]->GetBody2(), BodyOf(*a_));
}

TEST_F(Contacts, StaticShapesPairWithTheStaticBodyAndTileMapsMakeNothing) {
    Collision2D::CollisionResults& results = ResultsOf(*a_);
    results.lnsResults.assign(1, Segment(3, 0.25f));
    results.currentLNSNumber = 1;
    Collision2D::CIR_C circle;
    circle.numberOfIntersectedPoints = 1;
    results.cirResults.assign(1, circle);
    results.currentCIRNumber = 1;
    // Three points of the segment and one of the circle: 3 + 1 = 4.
    EXPECT_EQ(Build().size(), 4u);

    // The vectors keep their entries; a count of zero alone must be enough for the builder to pass
    // over them.
    results.currentLNSNumber = 0;
    results.currentCIRNumber = 0;
    if (results.tmapResults.empty()) results.tmapResults.resize(1);
    results.currentTMAPNumber = 1;
    if (results.brectResults.empty()) results.brectResults.resize(1);
    results.currentBRECTNumber = 1;
    EXPECT_TRUE(Build().empty());
}

TEST_F(Contacts, BodiesWithoutAnObjectAndRefusedQuestionsMakeNothing) {
    // A body a script made, owned by no game object.
    Physics().AddRigidBodyValue(Core::RefPtr<Physics2D::RigidBody>(TAV_NEW Physics2D::RigidBody(
        Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0, nullptr, nullptr, nullptr)));
    Touch(*a_, *b_, 4, Math::Vector2D(1.0f, 1.0f));
    GetGame().refuseAll = true;
    EXPECT_TRUE(Build().empty());
    // One question for each of the four points, though none became a contact.
    EXPECT_EQ(GetGame().questions, 4);
    // An out-of-range point count is cut to the four a record holds.
    GetGame().refuseAll = false;
    // Set on the stored record, since Segment(99, ...) would itself write past the four points.
    ResultsOf(*a_).dgeoResults[0].lineSegments[0].numberOfIntersectedPoints = 99;
    EXPECT_EQ(Build().size(), 4u);
}

}  // namespace
}  // namespace Tavrin::testing
