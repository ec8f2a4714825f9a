# External libraries, found once for every module.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Debian's C++ build of Lua 5.1: a Lua error unwinds C++ frames instead of longjmp-ing over them.
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
find_library(LUA51_CXX_LIBRARY NAMES lua5.1-c++ REQUIRED)
add_library(Tavrin::Lua INTERFACE IMPORTED)
target_include_directories(Tavrin::Lua INTERFACE ${LUA51_INCLUDE_DIRS})
target_link_libraries(Tavrin::Lua INTERFACE ${LUA51_CXX_LIBRARY})

# tavrin_module(NAME DEPS <modules and libraries> [PCH <headers>]): one static library from every .cpp
# in its folder. PCH names the headers nearly every file of the module includes (and that cost most of
# its compile time): they are precompiled once for the module (TAVRIN_PCH, on by default).
function(tavrin_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS;PCH" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    message(STATUS "module ${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${name} STATIC ${sources})
  # Headers are included as "<module>/Header.h". The module's include folder holds one link, to its
  # own source folder, so a module (and whatever links it) reaches another module's headers only
  # through a declared dependency: an undeclared include fails to compile.
  set(include_dir ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${include_dir})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_dir}/${name} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${include_dir})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  if(TAVRIN_PCH AND M_PCH)
    target_precompile_headers(${name} PRIVATE ${M_PCH})
  endif()
  if(TAVRIN_POOL_PASSTHROUGH)
    target_compile_definitions(${name} PRIVATE TAVRIN_POOL_PASSTHROUGH=1)
  endif()
endfunction()

# Links every object of the given module libraries into `target`: classes register themselves by
# name from static initialisers, which a plain static link would drop.
function(tavrin_link_whole target)
  set(archives)
  foreach(lib IN LISTS ARGN)
    list(APPEND archives $<TARGET_FILE:${lib}>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
endfunction()
