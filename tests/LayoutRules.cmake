# The folders' include rules. The core (engine/, Classes/) includes no folder over it; the
# platforms (desktop/, android/, host/, web/) are siblings over the core and include no other
# platform; the neutral folders they share (runner/, hosted/, linux/) include no platform;
# linux/ (a Linux desktop's services) serves desktop/ and host/ only. Fails naming every
# include that breaks a rule. Arguments: SOURCE (the source root).
# folder=the top folders its sources may not include
set(rules
  "engine=desktop|android|host|web|runner|hosted|linux"
  "Classes=desktop|android|host|web|runner|hosted|linux"
  "runner=desktop|android|host|web"
  "hosted=desktop|android|host|web"
  "linux=desktop|android|host|web"
  "desktop=android|host|web"
  "host=desktop|android|web"
  "android=desktop|host|web|linux"
  "web=desktop|android|host|linux")

set(broken "")
foreach(rule ${rules})
  string(REGEX REPLACE "=.*" "" folder "${rule}")
  string(REGEX REPLACE ".*=" "" banned "${rule}")
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.hpp ${SOURCE}/${folder}/*.c ${SOURCE}/${folder}/*.cpp
       ${SOURCE}/${folder}/*.cc ${SOURCE}/${folder}/*.mm)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${banned})/")
    foreach(line ${includes})
      file(RELATIVE_PATH name ${SOURCE} ${source})
      string(STRIP "${line}" line)
      string(APPEND broken "\n  ${name}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "includes across the folders' layers:${broken}")
endif()
