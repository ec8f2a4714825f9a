tavrin_fuzz(physics_engine SOURCES ${CMAKE_CURRENT_LIST_DIR}/Physics_Engine_fuzz.cpp LIBS physics)
