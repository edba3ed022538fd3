# The web build's fast_float: the machine's headers, copied (web/cmake/WebDeps.cmake).
if(NOT TARGET FastFloat::fast_float)
  add_library(FastFloat::fast_float INTERFACE IMPORTED)
  set_target_properties(FastFloat::fast_float PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/web-headers)
endif()
set(FastFloat_FOUND TRUE)
