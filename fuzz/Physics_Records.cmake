tavrin_fuzz(physics_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/Physics_Records_fuzz.cpp LIBS physics)
