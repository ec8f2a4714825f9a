tavrin_fuzz(gui_hud_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/Gui_HudLoad_fuzz.cpp LIBS gui)
# The saved controls are made by name: every control class of the module must be linked in.
target_link_libraries(gui_hud_load_replay PRIVATE gui)
if(TARGET gui_hud_load_fuzzer)
  target_link_libraries(gui_hud_load_fuzzer PRIVATE gui)
endif()
