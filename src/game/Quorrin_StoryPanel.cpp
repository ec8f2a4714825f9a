/*
 * Lists the story and control panels as data for the one class StoryPanel. Each row pairs a class
 * name with a region; the panel keeps its row from construction, starts at opacity zero, and
 * passes the row's region to FadeByRegion on each update. Panels therefore differ here in name and
 * region alone.
 */
#include "game/Quorrin_StoryPanel.h"

#include "game/Quorrin_MethodTables.h"

// Neighbouring regions can leave a gap: Control1_Class ends at -250 and Control2_Class starts at
// -200, so a player at -225 is in neither and both panels fade out.
QUORRIN_IMPLEMENT_ROWS(StoryPanel)

// The first level's panels (copy1Story_Class has the first story panel's region), then the
// second's, third's and fourth's; the control panels teach the first level's moves.
QUORRIN_GAME_ROW(StoryPanel, Story_Class, FadeRegion{254.0f, 759.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, copy1Story_Class, FadeRegion{254.0f, 759.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Story2_Class, FadeRegion{1375.0f, 1900.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Story3_Class, FadeRegion{3074.0f, 3754.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Story4_Class, FadeRegion{4067.0f, 4947.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Story5_Class, FadeRegion{-800.0f, -340.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Story6_Class, FadeRegion{1806.0f, 2300.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Story7_Class, FadeRegion{3680.0f, 4300.0f, -262.0f})
QUORRIN_GAME_ROW(StoryPanel, Story8_Class, FadeRegion{-800.0f, -200.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Story9_Class, FadeRegion{1400.0f, 1850.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Story10_Class, FadeRegion{4800.0f, FadeRegion::kOpen, -148.0f})
QUORRIN_GAME_ROW(StoryPanel, Story12_Class, FadeRegion{550.0f, 800.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Story13_Class, FadeRegion{1350.0f, 1600.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Control1_Class, FadeRegion{-500.0f, -250.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Control2_Class, FadeRegion{-200.0f, 250.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(StoryPanel, Control3_Class, FadeRegion{1250.0f, 1600.0f, -FadeRegion::kOpen})
