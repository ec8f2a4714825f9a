tavrin_fuzz(gui_skin_descriptor SOURCES ${CMAKE_CURRENT_LIST_DIR}/Gui_SkinDescriptor_fuzz.cpp LIBS gui renderer_testing)
