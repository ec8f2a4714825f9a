tavrin_fuzz(tavrin_replay_data SOURCES ${CMAKE_CURRENT_LIST_DIR}/Tavrin_ReplayData_fuzz.cpp LIBS tavrin)
