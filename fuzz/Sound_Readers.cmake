tavrin_fuzz(sound_wave_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/Sound_WaveReader_fuzz.cpp LIBS sound)
tavrin_fuzz(sound_ogg_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/Sound_OggReader_fuzz.cpp LIBS sound)
