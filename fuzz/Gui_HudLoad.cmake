tavrin_fuzz(gui_hud_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/Gui_HudLoad_fuzz.cpp LIBS gui)
