tavrin_fuzz(renderer_surface SOURCES ${CMAKE_CURRENT_LIST_DIR}/Renderer_Surface_fuzz.cpp LIBS renderer)
