# Runs the top-level `make install` as a user would, with a stand-in `cmake`
# first on PATH: what it asks to build is noted (on a freshly configured build
# folder, whose target graph then tells what that would compile), and the
# install step installs this build's program into a scratch prefix.
# cmake -DSOURCE=<source dir> -DBUILD=<build dir> -P CheckMakeInstall.cmake
cmake_policy(VERSION 3.25)
set(work "${BUILD}/make-install-check")
set(fresh "${work}/build")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/bin")

execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${fresh}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring a fresh build folder failed:\n${err}")
endif()

file(WRITE "${work}/bin/cmake" "#!/bin/bash
args=()
for a in \"$@\"; do
  case \"$a\" in
    --build) echo \"$*\" >> '${work}/builds.log'; exit 0 ;;
    '${fresh}') args+=(\"${BUILD}\") ;;
    *) args+=(\"$a\") ;;
  esac
done
exec '${CMAKE_COMMAND}' \"\${args[@]}\"
")
file(CHMOD "${work}/bin/cmake" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(prefix "${work}/usr")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
                  "PATH=${work}/bin:$ENV{PATH}"
                  make -C "${SOURCE}" install "BUILD=${fresh}" "PREFIX=${prefix}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make install failed: ${result}\n${out}\n${err}")
endif()

# The build folder's target graph: "<node>: <node it needs>" lines, and
# "<target>: <dir>/rule" for each target's name.
file(STRINGS "${fresh}/CMakeFiles/Makefile2" graph REGEX "^[^ \t#]+: [^ \t]+$")
function(needs node out)
  set(found "")
  foreach(line IN LISTS graph)
    if(line MATCHES "^${node}: (.+)$")
      list(APPEND found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(READ "${work}/builds.log" builds)
string(REGEX MATCHALL "[^\n]+" builds "${builds}")
if(NOT builds)
  message(FATAL_ERROR "make install built nothing")
endif()
set(closure "")
foreach(call IN LISTS builds)
  set(todo "")
  if(call MATCHES "--target (.+)$")
    string(REGEX REPLACE " --?[a-z].*$" "" names "${CMAKE_MATCH_1}")
    separate_arguments(names)
    foreach(name IN LISTS names)
      needs("${name}" rule)
      string(REPLACE "/rule" "/all" all "${rule}")
      list(APPEND todo ${all})
    endforeach()
  else()
    list(APPEND todo all)
  endif()
  while(todo)
    list(POP_FRONT todo node)
    if(node IN_LIST closure OR node STREQUAL "cmake_check_build_system")
      continue()
    endif()
    list(APPEND closure "${node}")
    needs("${node}" more)
    list(APPEND todo ${more})
  endwhile()
endforeach()
if(NOT "src/CMakeFiles/dorvali.dir/all" IN_LIST closure)
  message(FATAL_ERROR "make install would not build the program: ${builds}")
endif()
foreach(node IN LISTS closure)
  if(node MATCHES "^(tests|bench)/")
    message(FATAL_ERROR "make install builds what it does not install: ${node} (${builds})")
  endif()
endforeach()

set(program "${prefix}/bin/dorvali")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "make install did not install the program")
endif()
execute_process(COMMAND readelf -S --wide "${program}" OUTPUT_VARIABLE sections RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${program}")
endif()
foreach(section .debug_info .symtab)
  string(FIND "${sections}" " ${section} " at)
  if(at GREATER_EQUAL 0)
    message(FATAL_ERROR "the installed program still has ${section}")
  endif()
endforeach()
file(SIZE "${program}" size)
message(STATUS "installed program: ${size} bytes")
file(REMOVE_RECURSE "${work}")
