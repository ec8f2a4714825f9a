#pragma once
// The physics engine of a game: it owns the rigid bodies (addressed by 1-based indexes that it
// hands out), the joints, the contacts and one constraint solver, and advances them in two phases
// per frame. Advance (the velocity phase) gathers the forces, solves the joints and the contacts of
// the previous position phase and integrates every body. After the collision pass, ResolveContacts
// (the position phase) asks the framework's callback for this frame's contacts, decides what each
// previous contact becomes (CarryContacts: kept, held or let go), and moves the bodies in contact
// out of penetration.
//
// Index 0 names no body; a constraint bound to a missing body is bound to the engine's static body
// instead, an immovable body that is never integrated. Freed indexes are handed out again, the
// most recently freed first.
#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

#include "core/Core_Memory.h"
#include "core/Core_Object.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

struct lua_State;

namespace Physics2D {

class Force;
class PhysicsEngine;

// Reports this frame's contacts through AddContactValue; called once per position phase.
using ContactListCallback = void (*)(PhysicsEngine* engine, void* data);

class PhysicsEngine : public Core::Object {
public:
    template <class T>
    using List = std::vector<Core::RefPtr<T>, Core::PoolAllocator<Core::RefPtr<T>>>;
    using IndexQueue = std::deque<std::uint32_t, Core::PoolAllocator<std::uint32_t>>;

    static constexpr std::uint32_t kInitialMaxKeptContacts = 500;
    static constexpr std::uint32_t kInitialMaxKeptPerContact = 25;
    // How far two bodies may slide along a contact the pass no longer reports and still be held
    // by it (a unit of the world).
    static constexpr float kHeldContactSlide = 1.0f;
    // How near a new contact of the same bodies must be to a previous one to report the same
    // touching place again, and how far apart the bodies may have come at a previous contact whose
    // place the pass no longer reports for it still to be kept (units of the world).
    static constexpr float kContactPlace = 1.0f;
    static constexpr float kKeptContactGap = 0.01f;
    // A contact presses a body towards a held one when it pushes it within 45 degrees of straight
    // against that one's normal.
    static constexpr float kHeldContactPress = 0.70710678f;
    // The solver's sweeps never go below this.
    static constexpr std::uint32_t kMinimumIterations = 10;
    // First field of the record.
    static constexpr std::int32_t kRecordTag = 245;
    // Most body slots, free indexes, constraint bodies or joints a record may hold.
    static constexpr std::uint32_t kMaxRecordEntries = 1u << 20;

    // Empty, with a new static body (mass and inertia 0). Makes the unlimited-row bound the largest
    // float and this engine's static body the process-wide one.
    PhysicsEngine();
    // Script `new`: reads no argument and builds the same engine as the native constructor.
    explicit PhysicsEngine(lua_State* L);
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;
    ~PhysicsEngine() override;

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(PhysicsEngine); }

    // ---- configuration
    void SetContactListUpdate(ContactListCallback callback) { contactListUpdate_ = callback; }
    ContactListCallback GetContactListUpdate() const { return contactListUpdate_; }
    void SetContactListUpdateData(void* data) { contactListUpdateData_ = data; }
    void* GetContactListUpdateData() const { return contactListUpdateData_; }

    // The solver's sweeps, at least kMinimumIterations.
    void SetAccuracyValue(std::uint32_t iterations);
    std::uint32_t GetAccuracyValue() const { return solver_.GetIterations(); }
    // Ignores 0.
    static void SetScaleValue(float scale);
    // Ignores 0, negative and non-finite values; any positive step is taken at any time.
    static void SetMaximumSimulationStepValue(float seconds);

    static float GetPlusInfinityValue();
    static float GetMinusInfinityValue();
    static float GetSimulationStepValue();
    static float GetSimulationInverseStepValue();
    static float GetMaximumSimulationStepValue();
    static float GetScaleValue();
    static float GetEpsilonValue();
    // The static body of the engine most recently constructed or loaded; null before any.
    static RigidBody* GetStaticBody();
    // This engine's own static body.
    RigidBody* GetOwnStaticBody() const { return staticBody_.Get(); }
    // Makes this engine's static body the process-wide one again, as when it was made: for a
    // program that made or read another engine it then threw away (a saved game that failed).
    void MakeStaticBodyProcessWide() const;

    std::uint32_t GetMaxKeptContacts() const { return maxKeptContacts_; }
    std::uint32_t GetMaxKeptPerContact() const { return maxKeptPerContact_; }

    // ---- bodies
    // Refreshes the body's transform (calling its position callback) and stores it in the most
    // recently freed slot, or a new one. Answers its index, 0 for a null body. A body already in
    // the engine is not looked for.
    std::uint32_t AddRigidBodyValue(const Core::RefPtr<RigidBody>& body);
    // Empties the slot, binds the body's joints to the static body instead and anchors them again,
    // and drops the current contacts that touch it. False when the index names no body.
    bool RemoveRigidBodyValue(std::uint32_t index);
    // Adds a copy of the body with `userData`; 0 when the index names no body.
    std::uint32_t CloneRigidBodyValue(std::uint32_t index, void* userData);
    // Null when the index names no body (0, beyond the slots, or a freed slot).
    RigidBody* FindRigidBody(std::uint32_t index) const;
    // Slot i holds the body of index i + 1, or null.
    const List<RigidBody>& GetRigidBodies() const { return bodies_; }
    const IndexQueue& GetFreeIndexes() const { return freeIndexes_; }

    // Body services: false when the index names no body.
    bool SetMassPropertiesValue(std::uint32_t index, const MassProperties& massProperties);
    bool GetMassPropertiesValue(std::uint32_t index, MassProperties& massProperties) const;
    bool SetRigidBodyPosition(std::uint32_t index, const Math::Vector2D& position);
    bool SetRigidBodyOrientationValue(std::uint32_t index, float degrees);
    // Velocities pass multiplied (set) or divided (get) by the world scale.
    bool SetRigidBodyVelocityValue(std::uint32_t index, const Math::Vector2D& velocity);
    bool GetRigidBodyVelocityValue(std::uint32_t index, Math::Vector2D& velocity) const;
    bool SetRigidBodyAngularVelocityValue(std::uint32_t index, float degreesPerSecond);
    bool GetRigidBodyAngularVelocityValue(std::uint32_t index, float& degreesPerSecond) const;
    bool GetRigidBodyCenterOfMassValue(std::uint32_t index, Math::Vector2D& centerOfMass) const;
    bool AddRigidBodyForceValue(std::uint32_t index, const Core::RefPtr<Force>& force, std::uint32_t& forceIndex);
    bool RemoveRigidBodyForceValue(std::uint32_t index, std::uint32_t forceIndex);
    bool RemoveAllRigidBodyForcesValue(std::uint32_t index);

    // ---- constraints
    // Binds the joint to the bodies of the two indexes (the static body for a missing one),
    // refreshes both transforms, anchors it and appends it. Null for a null joint, and when neither
    // index names a body (the joint then stays bound to the static body, not added).
    Joint* AddJointValue(std::uint32_t index1, std::uint32_t index2, const Core::RefPtr<Joint>& joint);
    // Removes the first entry that holds the joint.
    void RemoveJointValue(const Joint* joint);
    // As AddJointValue, but without refreshing transforms, with the touching position of a side
    // bound to the static body set to (0, 0), into the current contacts.
    Contact* AddContactValue(std::uint32_t index1, std::uint32_t index2, const Core::RefPtr<Contact>& contact);
    // Removes every current contact entry that holds the contact.
    void RemoveContactValue(const Contact* contact);

    const List<Joint>& GetJoints() const { return joints_; }
    const List<Contact>& GetContacts() const { return contacts_; }
    const List<Contact>& GetPreviousContacts() const { return previousContacts_; }
    const List<Contact>& GetKeptContacts() const { return keptContacts_; }
    const List<Joint>& GetActiveConstraints() const { return activeConstraints_; }
    const List<RigidBody>& GetConstraintBodies() const { return constraintBodies_; }
    ConstraintSolver& GetSolver() { return solver_; }
    const ConstraintSolver& GetSolver() const { return solver_; }

    // ---- phases
    // The velocity phase.
    void Advance(float dt);
    // The position phase.
    void ResolveContacts(float dt);
    // The constraints of a phase, in row order: in the velocity phase every active joint, then
    // every active contact; in the position phase the active contacts, then every active joint
    // connected to a body they touch through a chain of active joints, in order of discovery.
    void CollectActiveConstraints(bool positionPhase);
    // The bodies of the collected constraints in order, each once; answers how many.
    std::uint32_t CollectConstraintBodies();

    // Empties every list and body slot. The static body, the callback and its data, the solver's
    // settings and the process-wide values stay.
    void RemoveAll();

    // Tag 245, static body, free indexes (most recently freed first), body slots, constraint
    // bodies, joints, solver settings, the two matching bounds, then the process-wide values
    // (plus infinity, step, inverse step, maximum step, scale, epsilon). Load checks every count,
    // index and object class, fails the file on the first fault and then changes nothing.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // ---- script methods (arguments from stack index 1; the number of results pushed)
    int AddRigidBody(lua_State* L);
    int RemoveRigidBody(lua_State* L);
    int AddJoint(lua_State* L);
    int RemoveJoint(lua_State* L);
    int AddContact(lua_State* L);
    int RemoveContact(lua_State* L);
    int GetRigidBody(lua_State* L);
    int GetRigidBodyList(lua_State* L);
    int SetMassProperties(lua_State* L);
    int GetMassProperties(lua_State* L);
    int SetRigidBodyOrientation(lua_State* L);
    int SetRigidBodyVelocity(lua_State* L);
    int GetRigidBodyVelocity(lua_State* L);
    int SetRigidBodyAngularVelocity(lua_State* L);
    int GetRigidBodyCenterOfMass(lua_State* L);
    int RemoveRigidBodyForce(lua_State* L);
    int RemoveAllRigidBodyForces(lua_State* L);
    int Update(lua_State* L);
    int PostCollisionUpdate(lua_State* L);
    int Reset(lua_State* L);
    int GetPlusInfinity(lua_State* L);
    int GetMinusInfinity(lua_State* L);
    int GetSimulationStep(lua_State* L);
    int GetSimulationInverseStep(lua_State* L);
    int SetMaximumSimulationStep(lua_State* L);
    int GetMaximumSimulationStep(lua_State* L);
    int SetAccuracy(lua_State* L);
    int GetAccuracy(lua_State* L);
    int SetScale(lua_State* L);
    int GetScale(lua_State* L);
    int GetEpsilon(lua_State* L);
    int GetStaticBody(lua_State* L);
    // The body shared by the names that do nothing.
    int DoNothing(lua_State* L);

private:
    using BodySet = std::unordered_set<const RigidBody*, std::hash<const RigidBody*>, std::equal_to<const RigidBody*>,
                                       Core::PoolAllocator<const RigidBody*>>;
    using JointSet = std::unordered_set<const Joint*, std::hash<const Joint*>, std::equal_to<const Joint*>,
                                        Core::PoolAllocator<const Joint*>>;

    void Initialize();
    // Step of the phase from the frame's dt.
    static void BeginPhase(float dt);
    // Counts the collected constraints' rows, sizes the solver, hands each row its bodies and
    // answers nothing; BuildConstraintRows then lets each constraint write its rows.
    void PrepareRows(std::uint32_t bodies);
    void BuildConstraintRows();
    void AssignOutputs();
    void TakeAwayOutputs();
    // Decides once what each previous contact becomes: kept at its place, kept while it still
    // touches, held with its gap or let go; adds the kept, then the held ones, to the contacts.
    void CarryContacts();
    RigidBody* BodyOrStatic(RigidBody* body) const { return body ? body : staticBody_.Get(); }

    ContactListCallback contactListUpdate_ = nullptr;
    void* contactListUpdateData_ = nullptr;
    Core::RefPtr<RigidBody> staticBody_;
    List<RigidBody> bodies_;
    IndexQueue freeIndexes_;
    List<RigidBody> constraintBodies_;
    List<Joint> joints_;
    List<Contact> contacts_;
    List<Contact> previousContacts_;
    List<Joint> activeConstraints_;
    std::vector<RigidBody*, Core::PoolAllocator<RigidBody*>> bodySet_;
    List<Contact> keptContacts_;
    // While CarryContacts decides, for each previous contact: what it has become, and whether no
    // new contact reports its place again and it still stands for a touch (found when first asked).
    struct Carried {
        enum Becomes : std::uint8_t { kUndecided, kKeptAtItsPlace, kKeptTouching, kHeld, kLetGo };
        static constexpr std::int8_t kUnknown = -1;
        Becomes becomes = kUndecided;
        std::int8_t stillTouching = kUnknown;
    };
    std::vector<Carried, Core::PoolAllocator<Carried>> carried_;
    ConstraintSolver solver_;
    std::uint32_t maxKeptContacts_ = kInitialMaxKeptContacts;
    std::uint32_t maxKeptPerContact_ = kInitialMaxKeptPerContact;
    // Membership of bodySet_, activeConstraints_ and constraintBodies_ while a phase collects.
    BodySet bodySetMembers_;
    JointSet activeMembers_;
    BodySet constraintBodyMembers_;
};

Core::Object* CreatePhysicsEngine();

}  // namespace Physics2D
