# The browser build (cmake --preset web): the game's sources with Emscripten,
# linked to C libraries built for the web from Debian's sources, into a folder
# that any static file server can serve: build/web/site.
if(STREAMER_SANITIZE OR STREAMER_FUZZ)
  message(FATAL_ERROR "the web build has no sanitizer or fuzzer configuration")
endif()

# The libraries: built once into a cache outside the clone (several minutes the
# first time; the script says so), then reused.
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/web/build-libs.sh
  OUTPUT_VARIABLE WEB_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE WEB_LIBS_RESULT)
if(NOT WEB_LIBS_RESULT EQUAL 0 OR NOT EXISTS "${WEB_LIBS}/done")
  message(FATAL_ERROR "the web build's libraries could not be built (tools/web/build-libs.sh)")
endif()
message(STATUS "web libraries: ${WEB_LIBS}")

# Only the libraries' own .a files: emscripten's -lSDL2 would fetch its ports.
foreach(lib SDL2 SDL2_ttf freetype SDL2_image SDL2_mixer vorbisfile vorbis ogg sqlite3 crypto)
  add_library(web::${lib} STATIC IMPORTED)
  set_target_properties(web::${lib} PROPERTIES IMPORTED_LOCATION ${WEB_LIBS}/lib/lib${lib}.a
    INTERFACE_INCLUDE_DIRECTORIES ${WEB_LIBS}/include)
endforeach()
# nlohmann/json is headers only: the Debian package's, without the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/json-include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/json-include/nlohmann SYMBOLIC)

# C++ exceptions (the content loader reports bad rows with them) as WebAssembly's
# own (Chrome 95, Firefox 100, Safari 15.2 and later): emscripten's JavaScript ones
# send every call that may throw through a JavaScript trampoline, which cost a
# headless run a third of its time. Built for speed, not size: -O2 runs a career
# in half the time -Oz takes for 53 KB more of download (the libraries stay small).
set(WEB_FLAGS -fwasm-exceptions -O2)
# libc++ 13 (see src/platform/web/compat) and the page calls in src/app/WebMain.cpp.
list(APPEND STREAMER_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
add_compile_options(${WEB_FLAGS})

# The engine, the game and the program, as on the desktop, each on its own
# include root. The window is linked in, not opened as a module: the page has
# no dynamic loader.
file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/platform/ui/*.cpp)
list(REMOVE_ITEM ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/WindowLoader.cpp)
add_library(streamer_engine STATIC ${ENGINE_SOURCES})
# libc++ 13 has coroutines under <experimental/coroutine> only.
target_include_directories(streamer_engine PUBLIC ${STREAMER_LAYERS}/engine src/platform/web/compat
  ${CMAKE_BINARY_DIR}/json-include)
target_compile_options(streamer_engine PRIVATE ${STREAMER_WARNINGS})
# The page has no program folder to look beside: the content is packed at /content.
target_compile_definitions(streamer_engine PUBLIC STREAMER_VERSION="${PROJECT_VERSION}"
  STREAMER_SOURCE_CONTENT="/content" STREAMER_CONTENT_FROM_PROGRAM="content")
target_link_libraries(streamer_engine PUBLIC web::sqlite3 web::crypto)

# The window backend's drawing, text and sound, with the browser's seams beside
# it: the font lookup, the worker pool and the backend that opens the canvas.
file(GLOB SDL_SOURCES CONFIGURE_DEPENDS src/platform/sdl/*.cpp src/platform/web/*.cpp)
list(REMOVE_ITEM SDL_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/sdl/FontLookup.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/Workers.cpp)
add_library(streamer_sdl STATIC ${SDL_SOURCES})
target_compile_options(streamer_sdl PRIVATE ${STREAMER_WARNINGS})
target_link_libraries(streamer_sdl PUBLIC streamer_engine web::SDL2_ttf web::freetype web::SDL2_image
  web::SDL2_mixer web::vorbisfile web::vorbis web::ogg web::SDL2)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS src/data/*.cpp src/rules/*.cpp src/presentation/*.cpp src/ads/*.cpp)
add_library(streamer_game STATIC ${GAME_SOURCES})
target_include_directories(streamer_game PUBLIC ${STREAMER_LAYERS}/game)
target_compile_options(streamer_game PRIVATE ${STREAMER_WARNINGS})
target_link_libraries(streamer_game PUBLIC streamer_engine)

file(GLOB PROGRAM_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(REMOVE_ITEM PROGRAM_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${CMAKE_SOURCE_DIR}/src/app/WebMain.cpp
  ${CMAKE_SOURCE_DIR}/src/app/Simulate.cpp)
add_library(streamer_program STATIC ${PROGRAM_SOURCES})
target_include_directories(streamer_program PUBLIC ${STREAMER_LAYERS}/program)
target_compile_options(streamer_program PRIVATE ${STREAMER_WARNINGS})
target_link_libraries(streamer_program PUBLIC streamer_game)

# The fonts: Noto Sans CJK JP cut to the characters of the game's own texts.
# The cut fails, naming them, when a text uses a character the face lacks.
set(SITE ${CMAKE_BINARY_DIR}/site)
set(PACK ${CMAKE_BINARY_DIR}/pack)
file(GLOB_RECURSE CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
file(GLOB TEXT_TABLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/CSV/*.csv)
add_custom_command(OUTPUT ${PACK}/fonts/regular.otf ${PACK}/fonts/bold.otf
  COMMAND ${CMAKE_SOURCE_DIR}/tools/web/subset_fonts.py ${PACK}/fonts ${TEXT_TABLES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/subset_fonts.py ${TEXT_TABLES}
  COMMENT "Cutting the Japanese fonts to the game's texts")
# The content as the page packs it: the music encoded lighter (tools/web/pack_content.py).
add_custom_command(OUTPUT ${PACK}/content.stamp
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web/pack_content.py ${CMAKE_SOURCE_DIR}/content ${PACK}/content
  COMMAND ${CMAKE_COMMAND} -E touch ${PACK}/content.stamp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/pack_content.py ${CONTENT_FILES}
  COMMENT "Packing the content, the music made lighter to download")
add_custom_target(web_pack DEPENDS ${PACK}/fonts/regular.otf ${PACK}/fonts/bold.otf ${PACK}/content.stamp)

file(GLOB PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/page/* ${CMAKE_SOURCE_DIR}/tools/web/make_page.py)
add_executable(streamer-days src/app/WebMain.cpp)
target_compile_options(streamer-days PRIVATE ${STREAMER_WARNINGS})
target_link_libraries(streamer-days PRIVATE streamer_program streamer_sdl)
add_dependencies(streamer-days web_pack)
set_target_properties(streamer-days PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SITE}
  LINK_DEPENDS "${PACK}/content.stamp;${PACK}/fonts/regular.otf;${PACK}/fonts/bold.otf;${PAGE_FILES}")
target_link_options(streamer-days PRIVATE ${WEB_FLAGS}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sMAX_WEBGL_VERSION=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_sd_flush,_sd_storage_failed,_sd_locate,_sd_active,_sd_state]"
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,UTF8ToString,ccall,addRunDependency,removeRunDependency]"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/page/library_funcs.json
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tools/web/page/pre.js"
  "SHELL:--preload-file ${PACK}/content@/content"
  "SHELL:--preload-file ${PACK}/fonts@/fonts --exclude-file ${PACK}/fonts/chars.txt")

# The page around it: the shell, the manifest, the icon and the worker that
# keeps the files for offline play, its cache named after this build's files.
add_custom_command(TARGET streamer-days POST_BUILD
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web/make_page.py ${CMAKE_SOURCE_DIR} ${SITE}
  COMMENT "Writing the page, its manifest and its offline worker")
