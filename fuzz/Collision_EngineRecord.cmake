tavrin_fuzz(collision_engine_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/Collision_EngineRecord_fuzz.cpp LIBS collision)
