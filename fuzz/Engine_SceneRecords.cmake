tavrin_fuzz(engine_scene_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/Engine_SceneRecords_fuzz.cpp LIBS engine)
# The records are made by name: every registrar of the module must be linked in.
target_link_libraries(engine_scene_records_replay PRIVATE engine)
if(TARGET engine_scene_records_fuzzer)
  target_link_libraries(engine_scene_records_fuzzer PRIVATE engine)
endif()
