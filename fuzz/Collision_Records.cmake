tavrin_fuzz(collision_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/Collision_Records_fuzz.cpp LIBS collision)
