# What the web build takes from outside the source tree: the C libraries compiled from
# Debian's sources (ThirdParty.cmake), and the header-only parts the machine has (RapidJSON,
# stb, the JDK's JNI headers). Headers are copied into the build so that no folder of the
# machine's own system headers lands on Emscripten's include path.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/ThirdParty.cmake)

set(tb_web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(COPY /usr/include/rapidjson DESTINATION ${tb_web_headers})
set(RAPIDJSON_INCLUDE_DIRS ${tb_web_headers} CACHE PATH "RapidJSON's headers (copied)" FORCE)
set(TB_STB_INCLUDE_DIR /usr/include/stb CACHE PATH "stb's headers" FORCE)

find_program(TB_JAVAC javac REQUIRED)
file(REAL_PATH "${TB_JAVAC}" tb_javac)
get_filename_component(tb_jdk "${tb_javac}/../.." ABSOLUTE)
set(TB_WEB_JNI_INCLUDE_DIRS ${tb_jdk}/include ${tb_jdk}/include/linux CACHE INTERNAL "")

# fast_float and {fmt} are header-only (fmt in its header-only mode), copied likewise.
file(COPY /usr/include/fast_float /usr/include/fmt DESTINATION ${tb_web_headers})
