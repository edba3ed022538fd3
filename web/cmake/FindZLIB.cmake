# The web build's zlib (web/cmake/ThirdParty.cmake).
set(ZLIB_FOUND TRUE)
