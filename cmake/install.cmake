# What `cmake --install` places (under --prefix and DESTDIR): the program,
# its desktop entry, its icon in the hicolor theme, the AppStream metainfo
# and the manual page; and the Debian package that `cpack -G DEB` makes of
# the same files.
include(GNUInstallDirs)
# installing (and packaging) needs only the program built, not the tests
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CERULOX_DATA ${CMAKE_CURRENT_SOURCE_DIR}/desktop/data)
set(CERULOX_ID org.cerulox.Cerulox)
set(CERULOX_ICON_SIZES 16 22 24 32 48 64 128 256)

install(TARGETS cerulox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CERULOX_DATA}/${CERULOX_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CERULOX_DATA}/${CERULOX_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CERULOX_DATA}/icons/cerulox.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS CERULOX_ICON_SIZES)
  install(FILES ${CERULOX_DATA}/icons/cerulox-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME cerulox.png)
endforeach()
configure_file(${CERULOX_DATA}/cerulox.1 ${CMAKE_CURRENT_BINARY_DIR}/cerulox.1 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cerulox.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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
# the libraries (Qt 6, FluidSynth, the C++ runtime) as dpkg-shlibdeps finds
# them, and what the program loads at run time besides: the General MIDI
# sound font
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)
