tavrin_fuzz(gui_text_breaker_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/Gui_TextBreakerRecord_fuzz.cpp LIBS gui renderer_testing)
