# Needs a running game: the offscreen video driver, the null sound device and the preloaded Mesa
# driver, as the framework's game tests run.
tavrin_fuzz(tavrin_saved_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/Tavrin_SavedGame_fuzz.cpp LIBS tavrin_testing)
# Objects are made by name: every class of the framework's modules must be linked in.
target_link_libraries(tavrin_saved_game_replay PRIVATE tavrin physics collision engine gui)
set_tests_properties(tavrin_saved_game_replay PROPERTIES ENVIRONMENT "${TAVRIN_GAME_ENV}")
tavrin_test_labels(tavrin_saved_game_replay LABELS fuzz game gl)
# The seed's maker (not a test): make_saved_game_seed fuzz/corpus/tavrin_saved_game
add_executable(make_saved_game_seed ${CMAKE_CURRENT_LIST_DIR}/make_saved_game_seed.cpp)
target_link_libraries(make_saved_game_seed PRIVATE tavrin_testing)
target_link_libraries(make_saved_game_seed PRIVATE tavrin physics collision engine gui)
if(TARGET tavrin_saved_game_fuzzer)
  target_link_libraries(tavrin_saved_game_fuzzer PRIVATE tavrin physics collision engine gui)
endif()
