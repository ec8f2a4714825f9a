/*
 * Holds the texts shown during play, each row pairing a design class with its quote and the
 * FadeRegion it belongs to. The rows go in threes, one group a level, and within a group the first
 * two numbers of the regions rise without overlapping: the first level has 254 to 759, 1375 to
 * 1900 and 3074 to 3754.
 */
#include "game/Quorrin_InLevelQuote.h"

#include "game/Quorrin_MethodTables.h"

// The third region value is -FadeRegion::kOpen except for inquote5Class, with -262, and
// inquote8Class, with -148.
QUORRIN_IMPLEMENT_ROWS(InLevelQuote)

// Three quotes a level, in the order the levels show them.
QUORRIN_GAME_ROW(InLevelQuote, inquoteClass,
                 "\"He could always see the bigger picture ...\" \n\t\t\t\t\t\t Press  C  to Swap",
                 FadeRegion{254.0f, 759.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(InLevelQuote, inquote1Class, "\"But I was always stronger ...\"\n\t\t\t Press  C  to Swap",
                 FadeRegion{1375.0f, 1900.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(InLevelQuote, inquote2Class, "\"We knew how to put our strengths together to trick enemies.\"",
                 FadeRegion{3074.0f, 3754.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(InLevelQuote, inquote3Class, "\"We both had our eyes on her and protected her from danger.\"",
                 FadeRegion{-800.0f, -340.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(InLevelQuote, inquote4Class, "\"The rivalry was intense.\"",
                 FadeRegion{1806.0f, 2300.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(InLevelQuote, inquote5Class, "\"But in the end, she fell for you.\"",
                 FadeRegion{3680.0f, 4300.0f, -262.0f})
QUORRIN_GAME_ROW(InLevelQuote, inquote6Class, "\"My jealousy caused a mess...\"",
                 FadeRegion{-800.0f, -200.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(InLevelQuote, inquote7Class, "\"There was plenty of gunfire at that time.\"",
                 FadeRegion{1200.0f, 1503.0f, -FadeRegion::kOpen})
QUORRIN_GAME_ROW(InLevelQuote, inquote8Class, "\"We then took the leap of faith.\"",
                 FadeRegion{2980.0f, 4300.0f, -148.0f})
