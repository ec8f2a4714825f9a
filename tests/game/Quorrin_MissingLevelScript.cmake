# The program beside the shipped content with its first level's script deleted: it must name the
# script on its error stream and end with a non-zero status, not 0 as if the player had quit.
#   cmake -DPROGRAM=<the Quorrin executable> -DRESOURCES=<the repository's Resources>
#         -DFOLDER=<a scratch folder> -DSCRIPT=Screens/Logo.lua -P Quorrin_MissingLevelScript.cmake
# The program is linked into the scratch folder (it finds its content beside itself), the content
# folders are links, and the scripts are links but for the deleted one.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/Resources/Scripts)
get_filename_component(program_name ${PROGRAM} NAME)
file(CREATE_LINK ${PROGRAM} ${FOLDER}/${program_name} COPY_ON_ERROR)
file(GLOB entries RELATIVE ${RESOURCES} ${RESOURCES}/*)
foreach(entry ${entries})
  if(NOT entry STREQUAL "Scripts")
    file(CREATE_LINK ${RESOURCES}/${entry} ${FOLDER}/Resources/${entry} SYMBOLIC)
  endif()
endforeach()
file(GLOB_RECURSE scripts RELATIVE ${RESOURCES}/Scripts ${RESOURCES}/Scripts/*)
foreach(script ${scripts})
  if(NOT script STREQUAL SCRIPT)
    get_filename_component(folder ${FOLDER}/Resources/Scripts/${script} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${RESOURCES}/Scripts/${script} ${FOLDER}/Resources/Scripts/${script} SYMBOLIC)
  endif()
endforeach()

execute_process(COMMAND ${FOLDER}/${program_name} WORKING_DIRECTORY ${FOLDER} TIMEOUT 120
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
get_filename_component(script_name ${SCRIPT} NAME)
if(NOT status MATCHES "^[0-9]+$")
  message(FATAL_ERROR "The program did not end by itself (${status}):\n${errors}")
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "The program ended with status 0 without its level script:\n${errors}")
endif()
if(NOT errors MATCHES "${script_name}")
  message(FATAL_ERROR "The error stream does not name ${script_name}:\n${errors}")
endif()
message(STATUS "Ended with status ${status}, naming ${script_name}")
file(REMOVE_RECURSE ${FOLDER})
