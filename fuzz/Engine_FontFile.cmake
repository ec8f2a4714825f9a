tavrin_fuzz(engine_font_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/Engine_FontFile_fuzz.cpp LIBS engine renderer_testing)
