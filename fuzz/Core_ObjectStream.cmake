tavrin_fuzz(core_object_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/Core_ObjectStream_fuzz.cpp LIBS core)
