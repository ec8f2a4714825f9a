tavrin_fuzz(input_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/Input_Records_fuzz.cpp LIBS input)
