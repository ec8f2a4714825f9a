tavrin_fuzz(gui_hud_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/Gui_HudLoad_fuzz.cpp LIBS gui)
# The saved controls are made by name: every control class of the module must be linked in.
tavrin_link_whole(gui_hud_load_replay gui)
if(TARGET gui_hud_load_fuzzer)
  tavrin_link_whole(gui_hud_load_fuzzer gui)
endif()
