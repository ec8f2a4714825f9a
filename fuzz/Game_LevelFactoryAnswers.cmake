tavrin_fuzz(game_level_factory_answers SOURCES ${CMAKE_CURRENT_LIST_DIR}/Game_LevelFactoryAnswers_fuzz.cpp LIBS game)
