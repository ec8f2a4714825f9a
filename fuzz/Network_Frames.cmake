tavrin_fuzz(network_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/Network_Frames_fuzz.cpp LIBS network)
