# How the game installs: the program in bin/, its content in share/streamer-days/,
# a desktop entry, icons made from the streamer's art, AppStream metadata and a
# man page made from --help; and a .deb of all that by CPack.
include(GNUInstallDirs)

set(STREAMER_APP_ID org.streamerdays.StreamerDays)
set(STREAMER_DATA_DIR ${CMAKE_INSTALL_DATADIR}/streamer-days)

# The installed program finds its content from its own folder, wherever the prefix is.
file(RELATIVE_PATH STREAMER_CONTENT_FROM_PROGRAM
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${STREAMER_DATA_DIR})
# Likewise its window module, in a library folder of its own.
set(STREAMER_MODULE_DIR lib/streamer-days)
file(RELATIVE_PATH STREAMER_MODULE_FROM_PROGRAM
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${STREAMER_MODULE_DIR})
target_compile_definitions(streamer_engine PRIVATE
  STREAMER_CONTENT_FROM_PROGRAM="${STREAMER_CONTENT_FROM_PROGRAM}"
  STREAMER_MODULE_FROM_PROGRAM="${STREAMER_MODULE_FROM_PROGRAM}")

install(TARGETS streamer-days RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS streamer_window LIBRARY DESTINATION ${STREAMER_MODULE_DIR})
if(STREAMER_CUT_FONTS)
  install(FILES ${STREAMER_CUT_FONTS} DESTINATION ${STREAMER_MODULE_DIR}/fonts)
endif()
install(DIRECTORY content/ DESTINATION ${STREAMER_DATA_DIR})

install(FILES packaging/${STREAMER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(STREAMER_METAINFO ${CMAKE_BINARY_DIR}/packaging/${STREAMER_APP_ID}.metainfo.xml)
configure_file(packaging/${STREAMER_APP_ID}.metainfo.xml ${STREAMER_METAINFO} @ONLY)
install(FILES ${STREAMER_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons: the streamer waiting, as drawn in the game, at the sizes desktops look for.
set(STREAMER_ICON_ART ${CMAKE_SOURCE_DIR}/content/sprites/streamer/wait_0.svg)
install(FILES ${STREAMER_ICON_ART} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${STREAMER_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icons)
  foreach(size 16 24 32 48 64 128 256 512)
    set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}/${STREAMER_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${STREAMER_ICON_ART}
      DEPENDS ${STREAMER_ICON_ART} VERBATIM)
    list(APPEND icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(streamer_icons ALL DEPENDS ${icons})
else()
  message(WARNING "rsvg-convert (librsvg2-bin) is missing: only the scalable icon is installed")
endif()

# The man page, from the program's own --help.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man ${CMAKE_BINARY_DIR}/packaging/streamer-days.6)
  add_custom_command(OUTPUT ${man}.gz
    COMMAND ${HELP2MAN} --no-info --section=6 --name "a video-game live streamer's career, one day at a time"
            --output=${man} $<TARGET_FILE:streamer-days>
    COMMAND gzip -9nf ${man}
    DEPENDS streamer-days VERBATIM)
  add_custom_target(streamer_man ALL DEPENDS ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man is missing: the man page is not made")
endif()

# What a Debian package carries besides: the copyright and the changelog.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/streamer-days)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(streamer_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/streamer-days)

# The .deb: `cpack -G DEB` in the build folder (a release build; the libraries'
# packages found by dpkg-shlibdeps, the CJK font by name).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME streamer-days)
set(CPACK_PACKAGE_VENDOR "The Streamer Days developers")
set(CPACK_PACKAGE_CONTACT "The Streamer Days developers <maintainers@streamer-days.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video-game live streamer's career, one day at a time")
# CPack puts the summary before it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Each day you pick one action for a young live streamer: stream a game,
study, take a holiday or go shopping for a new game, while a chain of goals
asks for a number of subscribers by a given day. In Japanese and English.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The program stays in bin/ as in every prefix; Debian keeps the games section for /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
