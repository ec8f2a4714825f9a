tavrin_fuzz(tavrin_tilemap_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/Tavrin_TileMapText_fuzz.cpp LIBS tavrin)
