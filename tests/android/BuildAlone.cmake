# The game library built from a source tree that holds only the engine, the game, hosted/ and
# android/: no desktop/, linux/, runner/, host/, web/ or tests. A header of the desktop runner included, or one of its
# libraries linked, fails this build. Arguments: SOURCE (the source root), WORK (a scratch
# folder), GENERATOR, COMPILER (the C++ compiler), LAUNCHER (a compiler launcher, may be empty).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tree)
foreach(part CMakeLists.txt engine Classes hosted android)
  file(CREATE_LINK ${SOURCE}/${part} ${WORK}/tree/${part} SYMBOLIC)
endforeach()
set(launcher "")
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/tree -B ${WORK}/build -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
                        -DCMAKE_CXX_COMPILER=${COMPILER} ${launcher} -DTB_DESKTOP=OFF -DTB_BUILD_TESTS=OFF
                        -DTB_BUILD_BENCH=OFF -DTB_RESOURCE_DIR=${SOURCE}/Resources
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring without desktop/ failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target tobbelmere_jni -j 4
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(REGEX MATCHALL "[^\n]*(error|fatal)[^\n]*" errors "${out}\n${err}")
  message(FATAL_ERROR "building the game library without desktop/ failed:\n${errors}")
endif()
file(GLOB built ${WORK}/build/android/libtobbelmere_jni.so)
if(NOT built)
  message(FATAL_ERROR "no libtobbelmere_jni.so was built")
endif()
file(REMOVE_RECURSE ${WORK})
