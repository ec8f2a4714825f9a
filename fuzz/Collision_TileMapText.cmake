tavrin_fuzz(collision_tilemap_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/Collision_TileMapText_fuzz.cpp LIBS collision)
