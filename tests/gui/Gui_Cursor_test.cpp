// Cursors and the cursor manager: the quad at the mouse, the depth above everything, the saved
// records.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "GuiTestSupport.h"
#include "gui/Gui_Cursor.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_Paths.h"

namespace GUI {
namespace {

using testing::FakeTexture;
using testing::GuiTest;

// Builds a square test cursor of the given pixel size under the path the cursors folder gives for
// Arrow.png. The hot spot is set here, so the positions expected below follow from (0, 32).
Core::RefPtr<Cursor> ArrowCursor(int size = 32) {
    Core::RefPtr<Cursor> cursor(TAV_NEW Cursor(GetCursorPathFromName(Core::String("Arrow.png")),
                                              FakeTexture("Arrow.png", size, size, true)));
    cursor->SetHotSpot(Math::Vector2D(0, 32));
    return cursor;
}

// With the hot spot (0, 32) the image's top-left corner lies on the mouse point: the quad spans
// (100, 200 - 32) to (100 + 32, 200). A 64 x 64 image is drawn on the same 32 x 32.
TEST_F(GuiTest, TheCursorQuadHangsFromTheMousePointAtThirtyTwoPixels) {
    for (int size : {32, 64}) {
        SCOPED_TRACE(size);
        Core::RefPtr<Cursor> cursor = ArrowCursor(size);
        cursor->Draw(Math::Vector2D(100, 200), 0.016f);
        const ImageRenderContext& c = *cursor->GetContext();
        ASSERT_TRUE(c.GetFlag());
        // Vertex 0 is the bottom-left corner and vertex 2 the top-right, with y growing upwards.
        EXPECT_EQ(c.GetVertices()[0].x, 100.0f);
        EXPECT_EQ(c.GetVertices()[0].y, 168.0f);
        EXPECT_EQ(c.GetVertices()[2].x, 132.0f);
        EXPECT_EQ(c.GetVertices()[2].y, 200.0f);
        // Texture coordinates are packed as u, v pairs, so entries 4 and 5 belong to vertex 2.
        // Both are 1 for either size: the whole image is shown, scaled, not a 32-pixel cut of it.
        EXPECT_EQ(c.GetTextureCoordinates()[4], 1.0f);
        EXPECT_EQ(c.GetTextureCoordinates()[5], 1.0f);
        EXPECT_EQ(c.GetDepth(), std::numeric_limits<float>::max());
    }
}

TEST_F(GuiTest, TheCursorIsDrawnAfterAFormOfGreatDepth) {
    // 1e30 is huge but still below the largest float, which the cursor uses as its depth.
    graphics_->SetDepth(1e30f);
    graphics_->DrawImage(TRectangle(0, 0, 500, 500), FakeTexture("Form.png", 8, 8));
    ArrowCursor()->Draw(Math::Vector2D(100, 200), 0.0f);
    // This image is queued after the cursor at a low depth. Drawing in queue order would put it
    // last, so the check below passes only if the queue sorts by depth.
    graphics_->SetDepth(5.0f);
    graphics_->DrawImage(TRectangle(0, 0, 500, 500), FakeTexture("Button.png", 8, 8));
    ASSERT_EQ(queue_->GetScreenObjectCount(), 3u);
    renderer_->ClearCalls();
    queue_->DrawScreenObjects();
    // Keeps the name of the last texture bound to unit 0. The rfind call with position 0 is a
    // prefix test, and unbinding with null is left out because it draws nothing.
    std::string last;
    for (const std::string& call : renderer_->GetCalls())
        if (call.rfind("SetTexture(0,", 0) == 0 && call != "SetTexture(0,null)") last = call;
    EXPECT_EQ(last, "SetTexture(0,Arrow.png)");
}

TEST_F(GuiTest, TheManagerDrawsNothingWithoutACursorOrAMouse) {
    CursorManager manager;
    EXPECT_EQ(GetCursorManager(), &manager);
    manager.Update(0.016f);
    manager.SetCursor(ArrowCursor());
    manager.Update(0.016f);   // no live mouse in this test
    EXPECT_EQ(queue_->GetScreenObjectCount(), 0u);
}

TEST(CursorManager, TheNewestManagerIsGlobalUntilItGoes) {
    {
        CursorManager first;
        {
            CursorManager second;
            EXPECT_EQ(GetCursorManager(), &second);
        }
        // The first manager is still alive here, yet the global pointer is null: the second one
        // clears it on leaving and does not hand it back.
        EXPECT_EQ(GetCursorManager(), nullptr);
    }
    EXPECT_EQ(GetCursorManager(), nullptr);
}

TEST(Cursor, SaveThenLoadThroughTheObjectStreamGivesTheSameCursor) {
    Core::RefPtr<CursorManager> manager(TAV_NEW CursorManager());
    Core::RefPtr<Cursor> cursor = ArrowCursor();
    // Differs from the hot spot ArrowCursor sets, so the value found after loading must have come
    // from the record.
    cursor->SetHotSpot(Math::Vector2D(3, 29));
    manager->SetCursor(cursor);
    Core::MemoryFile file;
    file.WriteObject(manager.Get());
    // The null object acts as an end marker. If Load read too few or too many bytes of the
    // manager's record, the second read below would not find it.
    file.WriteObject(nullptr);

    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<CursorManager> loaded(Core::ReadObjectAs<CursorManager>(in));
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->GetCursor());
    // Loading creates a new cursor, so the pointers differ while hot spot and path agree.
    EXPECT_NE(loaded->GetCursor(), cursor);
    EXPECT_EQ(loaded->GetCursor()->GetHotSpot(), Math::Vector2D(3, 29));
    EXPECT_EQ(loaded->GetCursor()->GetPath(), cursor->GetPath());
    EXPECT_TRUE(loaded->GetCursor()->GetContext());
    EXPECT_EQ(Core::ReadObjectAs<CursorManager>(in), nullptr);
    EXPECT_FALSE(in.Fail());
}

TEST(Cursor, LoadRefusesAPathOutsideTheCursorsFolderAndShortRecords) {
    for (const char* path : {"/etc/passwd", "..\\Arrow.png", "Arrow.png"}) {
        SCOPED_TRACE(path);
        Core::MemoryFile file;
        // A record written by hand in the order Load reads it: hot spot x, hot spot y, path.
        file.WriteF32(0);
        file.WriteF32(32);
        Core::WriteString(file, Core::String(path));
        Core::RefPtr<Cursor> cursor(TAV_NEW Cursor());
        cursor->Load(file);
        EXPECT_TRUE(file.Fail());
        EXPECT_TRUE(cursor->GetPath().empty());
        // The hot spot stands before the path in the record, so Load has already read (0, 32) when
        // it refuses the path. It must therefore store nothing until the whole record has passed.
        EXPECT_EQ(cursor->GetHotSpot(), Math::Vector2D());
    }
    Core::MemoryFile whole;
    ArrowCursor()->Save(whole);
    // Tries each proper prefix of a valid record, from no bytes to one byte short.
    for (std::size_t length = 0; length < whole.GetSize(); ++length) {
        Core::MemoryFile file(whole.GetData(), length);
        Core::RefPtr<Cursor> cursor(TAV_NEW Cursor());
        cursor->Load(file);
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(cursor->GetHotSpot(), Math::Vector2D());
    }
    // A manager accepts only a cursor.
    Core::MemoryFile written;
    // A well-formed object of the wrong class: the stream can read it, but the manager must fail
    // the file and stay without a cursor.
    written.WriteObject(Core::RefPtr<GuiImage>(TAV_NEW GuiImage()).Get());
    Core::MemoryFile file(written.GetData(), written.GetSize());
    Core::RefPtr<CursorManager> manager(TAV_NEW CursorManager());
    manager->Load(file);
    EXPECT_TRUE(file.Fail());
    EXPECT_FALSE(manager->GetCursor());
}

}  // namespace
}  // namespace GUI
