tavrin_fuzz(tavrin_net_handlers SOURCES ${CMAKE_CURRENT_LIST_DIR}/Tavrin_NetHandlers_fuzz.cpp LIBS tavrin)
