# External libraries, found once for every module.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Debian's C++ build of Lua 5.1: a Lua error unwinds C++ frames instead of longjmp-ing over them.
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
find_library(LUA51_CXX_LIBRARY NAMES lua5.1-c++ REQUIRED)
add_library(Tavrin::Lua INTERFACE IMPORTED)
target_include_directories(Tavrin::Lua INTERFACE ${LUA51_INCLUDE_DIRS})
target_link_libraries(Tavrin::Lua INTERFACE ${LUA51_CXX_LIBRARY})

# tavrin_module(NAME DEPS <modules and libraries> [PCH <headers>] [UNITY]): one static library from
# every .cpp in its folder. PCH names the headers nearly every file of the module includes (and that
# cost most of its compile time): they are precompiled once for the module (TAVRIN_PCH, on by
# default). UNITY compiles its sources in batches (TAVRIN_UNITY, on by default).
function(tavrin_module name)
  cmake_parse_arguments(M "UNITY" "" "DEPS;PRIVATE_DEPS;PCH" ${ARGN})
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
  tavrin_module_classes(${name} "${sources}" ${M_DEPS} ${M_PRIVATE_DEPS})
  if(TAVRIN_PCH AND M_PCH)
    target_precompile_headers(${name} PRIVATE ${M_PCH})
  endif()
  # UNITY: a few sources compiled as one, so that the headers, the binding template and the inline
  # code they share are compiled once for the batch instead of once for every small class.
  if(TAVRIN_UNITY AND M_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVRIN_UNITY_BATCH})
  endif()
  if(TAVRIN_POOL_PASSTHROUGH)
    target_compile_definitions(${name} PRIVATE TAVRIN_POOL_PASSTHROUGH=1)
  endif()
endfunction()

include(TavrinClasses)

# A module whose sources register classes gets Register<Module>Classes() (declared in its
# <Prefix>_Classes.h), generated at build time from the registration macros in its sources: it
# links every registering object file of the module and of the modules it depends on. Whoever creates
# objects by name calls it (the program's start, the test runners and fixtures, the fuzz harnesses).
function(tavrin_module_classes name sources)
  target_compile_definitions(${name} PRIVATE TAVRIN_CLASS_MODULE=${name})
  set(registers FALSE)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} uses REGEX "${TAVRIN_CLASS_MACRO_REGEX}")
    if(uses)
      set(registers TRUE)
    endif()
  endforeach()
  # The registration functions of the modules below, each once.
  set(below)
  foreach(dep IN LISTS ARGN)
    if(dep IN_LIST TAVRIN_MODULES)
      get_property(dep_functions GLOBAL PROPERTY TAVRIN_CLASS_FUNCTIONS_${dep})
      list(APPEND below ${dep_functions})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES below)
  set(functions ${below})
  if(registers)
    string(SUBSTRING ${name} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${name} 1 -1 rest)
    set(function Register${first}${rest}Classes)
    list(APPEND functions ${function})
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${name}_classes.cpp)
    string(REPLACE ";" "," source_arg "${sources}")
    string(REPLACE ";" "," deps_arg "${below}")
    add_custom_command(OUTPUT ${generated}
      COMMAND ${CMAKE_COMMAND} -DMODULE=${name} -DFUNCTION=${function} -DDEPS=${deps_arg}
              -DSOURCES=${source_arg} -DOUTPUT=${generated} -P ${PROJECT_SOURCE_DIR}/cmake/TavrinClasses.cmake
      DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/TavrinClasses.cmake
      COMMENT "Class registrations of ${name}" VERBATIM)
    target_sources(${name} PRIVATE ${generated})
    set_source_files_properties(${generated} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  set_property(GLOBAL PROPERTY TAVRIN_CLASS_FUNCTIONS_${name} ${functions})
endfunction()
