# The web build's libpng (web/cmake/ThirdParty.cmake).
set(PNG_FOUND TRUE)
