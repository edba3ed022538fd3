# The game itself: application object, host bridge, usage report and scenes. Its native
# entry points, which every platform starts it through, come from hosted/ (hosted/CMakeLists.txt).
set(TB_REPORT_ENDPOINT "" CACHE STRING "Usage report collection endpoint (empty: reporting off)")
set(TB_REPORT_APP_NAME "Tobbelmere" CACHE STRING "Usage report application name, URL-encoded")
set(TB_REPORT_PROPERTY_ID "UA-00000000-1" CACHE STRING "Usage report property identifier")
set(TB_REPORT_APP_ID "com.marrowfen.tobbelmere" CACHE STRING "Usage report application identifier")
set(TB_REPORT_FIXED_NUMBER "1140816250" CACHE STRING "Usage report fixed number")

# Every source of Classes/ that is not the kit's is the game's.
file(GLOB TB_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
foreach(kit_source ${TB_KIT_SOURCES})
  list(REMOVE_ITEM TB_GAME_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${kit_source})
endforeach()
add_library(tb_game STATIC ${TB_GAME_SOURCES} ${CMAKE_SOURCE_DIR}/hosted/NativeEntry.cpp)
target_include_directories(tb_game PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tb_game PUBLIC tb_kit tb_engine PRIVATE tb_warnings)
# The selection scene shows the button of each activity whose scene class is present. As
# definitions (not __has_include), so that compiler caches see the difference.
foreach(activity "Spa;SPA" "MakeUp;MAKEUP" "DressUp;DRESSUP" "CAT_hair_salon;SALON")
  list(GET activity 0 activity_class)
  list(GET activity 1 activity_flag)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${activity_class}.h)
    target_compile_definitions(tb_game PRIVATE TB_HAS_${activity_flag})
  endif()
endforeach()
target_compile_definitions(tb_game PRIVATE
  TB_REPORT_ENDPOINT="${TB_REPORT_ENDPOINT}" TB_REPORT_APP_NAME="${TB_REPORT_APP_NAME}"
  TB_REPORT_PROPERTY_ID="${TB_REPORT_PROPERTY_ID}" TB_REPORT_APP_ID="${TB_REPORT_APP_ID}"
  TB_REPORT_FIXED_NUMBER="${TB_REPORT_FIXED_NUMBER}")

