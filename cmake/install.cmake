# What `cmake --install` places (under --prefix and DESTDIR): the program,
# its desktop entry, its icon in the hicolor theme, the AppStream metainfo,
# the type of its settings files, the manual page and the user's guide; and
# the Debian package that `cpack -G DEB` makes of the same files.
#
# An install into the machine itself (no DESTDIR: not a staging root, not
# the package, which cpack stages in a DESTDIR of its own) registers the
# settings files' type with update-mime-database, and the desktop entry as
# the program for it with update-desktop-database, and keeps a record of
# what it wrote, in the build folder: uninstall.cmake there (see the README)
# removes exactly that and nothing else.
include(GNUInstallDirs)
# installing (and packaging) needs only the program built, not the tests
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CERULOX_DATA ${CMAKE_CURRENT_SOURCE_DIR}/desktop/data)
set(CERULOX_ID org.cerulox.Cerulox)
set(CERULOX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(CERULOX_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/cerulox)
set(CERULOX_MIMEDIR ${CMAKE_INSTALL_DATADIR}/mime)

# every folder the install writes into, below the prefix; update-mime-database
# makes the media type's folder of the database
set(CERULOX_DESTINATIONS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    ${CMAKE_INSTALL_MANDIR}/man1 ${CERULOX_MIMEDIR}/packages ${CERULOX_MIMEDIR}/application ${CERULOX_DOCDIR})
foreach(size IN LISTS CERULOX_ICON_SIZES)
  list(APPEND CERULOX_DESTINATIONS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(CERULOX_RECORDS ${CMAKE_BINARY_DIR}/installed)
install(CODE "set(CERULOX_STEP begin)
set(CERULOX_DESTINATIONS \"${CERULOX_DESTINATIONS}\")
set(CERULOX_MIMEDIR \"${CERULOX_MIMEDIR}\")
set(CERULOX_APPSDIR \"${CMAKE_INSTALL_DATADIR}/applications\")
set(CERULOX_RECORDS \"${CERULOX_RECORDS}\")")
install(SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/cmake/install_record.cmake)

install(TARGETS cerulox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CERULOX_DATA}/${CERULOX_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CERULOX_DATA}/${CERULOX_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CERULOX_DATA}/${CERULOX_ID}.mime.xml DESTINATION ${CERULOX_MIMEDIR}/packages RENAME ${CERULOX_ID}.xml)
install(FILES ${CERULOX_DATA}/icons/cerulox.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS CERULOX_ICON_SIZES)
  install(FILES ${CERULOX_DATA}/icons/cerulox-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME cerulox.png)
endforeach()
configure_file(${CERULOX_DATA}/cerulox.1 ${CMAKE_CURRENT_BINARY_DIR}/cerulox.1 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cerulox.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/guide.md docs/keys.md docs/screenshot.png DESTINATION ${CERULOX_DOCDIR})

install(CODE "set(CERULOX_STEP end)")
install(SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/cmake/install_record.cmake)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY)

# cpack -G DEB (in the build folder): the package installs under /usr.
set(CPACK_PACKAGE_NAME cerulox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Cerulox team <cerulox@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "grow animated pictures with a cellular automaton")
set(CPACK_PACKAGE_DESCRIPTION "Cerulox grows animated pictures with a cellular automaton: a grid of byte cells\n\
recomputed every generation from hundreds of live tuning parameters and rule check\n\
boxes, drawn on a canvas window, with drawn zones, MIDI sound, settings files and\n\
BMP export.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# the libraries (Qt 6, FluidSynth, Highway, the C++ runtime) as
# dpkg-shlibdeps finds them, with their versions; named besides: Highway's
# runtime library, which the engine's vector lanes dispatch through, and
# what the program loads at run time: the General MIDI sound font
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libhwy1, fluid-soundfont-gm")
# recommended: the icon theme; the MIME database, whose dpkg trigger
# registers the type of .ilf files from /usr/share/mime/packages; and the
# desktop-file tools, whose trigger names the desktop entry as a program for
# that type in /usr/share/applications/mimeinfo.cache, where the file
# managers of GLib's desktops look it up
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, shared-mime-info, desktop-file-utils")
include(CPack)
