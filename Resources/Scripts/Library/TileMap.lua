-- Tile values the game's classes read under a character's feet.

TileValues = { Empty = 0, Solid = 1, Ladder = 2, Vine = 3, Danger = 4, Danger2 = 5, Any = 255 }

-- The bank draws tile column * 16 + row but the collision entry is row * 16 + column.
function TileCollisionEntry(column, row) return row * 16 + column end
