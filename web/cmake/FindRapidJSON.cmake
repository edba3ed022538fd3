# The web build's RapidJSON: the machine's headers, copied (web/cmake/WebDeps.cmake).
set(RapidJSON_FOUND TRUE)
