tavrin_fuzz(tavrin_particle_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/Tavrin_ParticleRecords_fuzz.cpp LIBS tavrin)
# The records are made by name: every registrar of the framework must be linked in.
target_link_libraries(tavrin_particle_records_replay PRIVATE tavrin engine)
if(TARGET tavrin_particle_records_fuzzer)
  target_link_libraries(tavrin_particle_records_fuzzer PRIVATE tavrin engine)
endif()
