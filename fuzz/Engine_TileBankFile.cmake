tavrin_fuzz(engine_tile_bank_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/Engine_TileBankFile_fuzz.cpp LIBS engine renderer_testing)
