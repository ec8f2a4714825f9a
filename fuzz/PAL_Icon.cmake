tavrin_fuzz(pal_icon SOURCES ${CMAKE_CURRENT_LIST_DIR}/PAL_Icon_fuzz.cpp LIBS pal)
