# zlib, libpng and pugixml for the web build, compiled with emcc from Debian's own source
# packages (tools/deps.sh unpacks them into TB_WEB_SOURCES_DIR). Each gets the imported
# name the engine links (ZLIB::ZLIB, PNG::PNG, pugixml::pugixml); the Find modules beside
# this file answer the engine's find_package calls with them.
set(TB_WEB_SOURCES_DIR "${CMAKE_SOURCE_DIR}/.deps/web-src" CACHE PATH "Unpacked Debian source packages of zlib, libpng and pugixml")

function(tb_web_source_dir out pattern)
  file(GLOB found LIST_DIRECTORIES true "${TB_WEB_SOURCES_DIR}/${pattern}")
  list(FILTER found EXCLUDE REGEX "\\.(stamp|log|dsc|tar\\..*)$")
  if(NOT found)
    message(FATAL_ERROR "No ${pattern} sources in ${TB_WEB_SOURCES_DIR}: run tools/deps.sh's tb_install_web_deps (./play --web does)")
  endif()
  list(GET found 0 dir)
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

tb_web_source_dir(tb_zlib_dir "zlib-*")
add_library(tb_zlib STATIC
  ${tb_zlib_dir}/adler32.c ${tb_zlib_dir}/crc32.c ${tb_zlib_dir}/deflate.c ${tb_zlib_dir}/infback.c
  ${tb_zlib_dir}/inffast.c ${tb_zlib_dir}/inflate.c ${tb_zlib_dir}/inftrees.c ${tb_zlib_dir}/trees.c
  ${tb_zlib_dir}/zutil.c ${tb_zlib_dir}/compress.c ${tb_zlib_dir}/uncompr.c)
target_include_directories(tb_zlib SYSTEM PUBLIC ${tb_zlib_dir})
target_compile_definitions(tb_zlib PRIVATE HAVE_UNISTD_H)
target_compile_options(tb_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS tb_zlib)

tb_web_source_dir(tb_png_dir "libpng1.6-*")
set(tb_png_conf ${CMAKE_CURRENT_BINARY_DIR}/libpng)
configure_file(${tb_png_dir}/scripts/pnglibconf.h.prebuilt ${tb_png_conf}/pnglibconf.h COPYONLY)
add_library(tb_png STATIC
  ${tb_png_dir}/png.c ${tb_png_dir}/pngerror.c ${tb_png_dir}/pngget.c ${tb_png_dir}/pngmem.c
  ${tb_png_dir}/pngpread.c ${tb_png_dir}/pngread.c ${tb_png_dir}/pngrio.c ${tb_png_dir}/pngrtran.c
  ${tb_png_dir}/pngrutil.c ${tb_png_dir}/pngset.c ${tb_png_dir}/pngtrans.c ${tb_png_dir}/pngwio.c
  ${tb_png_dir}/pngwrite.c ${tb_png_dir}/pngwtran.c ${tb_png_dir}/pngwutil.c)
target_include_directories(tb_png SYSTEM PUBLIC ${tb_png_dir} ${tb_png_conf})
target_link_libraries(tb_png PUBLIC tb_zlib)
target_compile_options(tb_png PRIVATE -w)
add_library(PNG::PNG ALIAS tb_png)

tb_web_source_dir(tb_pugixml_dir "pugixml-*")
add_library(tb_pugixml STATIC ${tb_pugixml_dir}/src/pugixml.cpp)
target_include_directories(tb_pugixml SYSTEM PUBLIC ${tb_pugixml_dir}/src)
target_compile_options(tb_pugixml PRIVATE -w)
add_library(pugixml::pugixml ALIAS tb_pugixml)
