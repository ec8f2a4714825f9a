/*
 * Exercises intrusive reference counting, cloning and creation by class name, using one small
 * class whose destructor bumps a shared counter. The ObjectTest cases reset that counter before
 * each run and read it after releases and assignments, so they see when an object really dies and
 * not just what its count says. The Registry cases go through the process-wide name table, where
 * the small class is found as "Test::Counted".
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/Core_Object.h"

namespace {

int g_destroyed = 0;

class Counted : public Core::Object {
    TAV_DECLARE_CLASS(Counted)
public:
    Counted() = default;
    // Leaves child out, so a copy starts with an empty child reference instead of sharing the
    // original's.
    Counted(const Counted& other) : Core::Object(other), value(other.value) {}
    ~Counted() override { ++g_destroyed; }
    int value = 0;
    Core::RefPtr<Counted> child;
};
TAV_IMPLEMENT_CLASS(Counted, "Test::Counted")

Core::Object* CreateNothing() { return nullptr; }

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override { g_destroyed = 0; }
};

TEST_F(ObjectTest, LastReleaseDeletesOnceAndClearsTheReference) {
    Core::RefPtr<Counted> ref(TAV_NEW Counted());
    Core::RefPtr<Counted> second = ref;
    EXPECT_EQ(ref->GetRefCount(), 2);
    second.Release();
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(g_destroyed, 0);
    ref.Release();
    EXPECT_EQ(g_destroyed, 1);
    ref.Release();   // a second release finds nothing to release
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ObjectTest, ReleasingANullReferenceDoesNothing) {
    Core::RefPtr<Counted> empty;
    empty.Release();
    EXPECT_FALSE(empty);
}

TEST_F(ObjectTest, AssigningAnObjectOnlyTheOldOneKeepsAliveIsSafe) {
    Core::RefPtr<Counted> parent(TAV_NEW Counted());
    parent->child = TAV_NEW Counted();
    parent->child->value = 7;
    // parent's old object is released after the child gained its new reference.
    parent = parent->child;
    // The child's count goes from 1 to 2 on the assignment; then the old parent dies and its child
    // member drops it back to 1.
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(parent->value, 7);
    EXPECT_EQ(parent->GetRefCount(), 1);
}

TEST_F(ObjectTest, AssigningTheHeldPointerChangesNothing) {
    Core::RefPtr<Counted> ref(TAV_NEW Counted());
    Counted* raw = ref.Get();
    // Releasing the old pointer before adding the new reference would take the count from 1 to 0
    // and delete the very object being assigned.
    ref = raw;
    EXPECT_EQ(raw->GetRefCount(), 1);
    EXPECT_EQ(g_destroyed, 0);
}

TEST_F(ObjectTest, CloneStartsWithCountZero) {
    Core::RefPtr<Counted> a(TAV_NEW Counted());
    Core::RefPtr<Counted> b = a;
    a->value = 3;
    // The clone has no owner yet, so the test deletes it by hand; a RefPtr holding it as well
    // would delete it twice.
    Core::Object* copy = a->Clone();
    EXPECT_EQ(copy->GetRefCount(), 0);
    EXPECT_STREQ(copy->GetClassName(), "Test::Counted");
    EXPECT_EQ(static_cast<Counted*>(copy)->value, 3);
    delete copy;
}

TEST_F(ObjectTest, BaseAnswersItsNameAndSize) {
    Core::Object base;
    EXPECT_STREQ(base.GetClassName(), "Object");
    EXPECT_EQ(base.GetSize(), sizeof(Core::Object));
    EXPECT_EQ(base.GetScriptEngine(), nullptr);
}

TEST(Registry, CreatesObjectByName) {
    Core::Object* object = Core::CreateObjectByName("Object");
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetClassName(), "Object");
    EXPECT_EQ(object->GetRefCount(), 0);
    delete object;

    Core::Object* counted = Core::CreateObjectByName("Test::Counted");
    ASSERT_NE(counted, nullptr);
    EXPECT_STREQ(counted->GetClassName(), "Test::Counted");
    delete counted;
}

TEST(Registry, FirstRegistrationOfANameWins) {
    // This creator returns null, so a non-null object below shows that the earlier entry is still
    // in use.
    const Core::ClassRegistrar again("Test::Counted", &CreateNothing);
    Core::Object* counted = Core::CreateObjectByName("Test::Counted");
    ASSERT_NE(counted, nullptr);
    delete counted;
}

TEST(Registry, UnknownNamesGiveNullAndInsertNothing) {
    // The size is compared because a lookup such as a map's operator[] would add an entry for an
    // unknown name.
    const std::size_t before = Core::ClassRegistry::Get().Size();
    for (const char* name : {"NoSuchClass", "object", "Object ", "", "NoSuchClass"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Core::CreateObjectByName(name), nullptr);
    }
    EXPECT_EQ(Core::CreateObjectByName(nullptr), nullptr);
    EXPECT_EQ(Core::ClassRegistry::Get().Size(), before);
}

TEST(Registry, NamesCompareAsUnsignedBytes) {
    const Core::ClassNameLess less;
    EXPECT_TRUE(less("Object", "object"));
    EXPECT_TRUE(less("Z", "\xC3\x80"));   // 0xC3 sorts after 'Z' only when bytes are unsigned
    EXPECT_FALSE(less("Object", "Object"));
}

}  // namespace
