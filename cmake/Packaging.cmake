# Kerbolan as a desktop program: desktop entry, icon and AppStream metainfo beside the
# program, and a Debian package of all of it (cpack -G DEB in the build directory).

include(GNUInstallDirs)

set(KERBOLAN_APP_ID example.kerbolan.Kerbolan)
set(kerbolan_desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)

install(FILES ${kerbolan_desktop_dir}/${KERBOLAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kerbolan_desktop_dir}/${KERBOLAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Named after the desktop entry's Icon key.
install(FILES ${PROJECT_SOURCE_DIR}/resources/kerbolan.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kerbolan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kerbolan-Team")
set(CPACK_PACKAGE_CONTACT "Kerbolan-Team <kontakt@kerbolan.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert characters to their codes and back")
set(CPACK_PACKAGE_DESCRIPTION
    "Kerbolan shows the code of a character and the character of a code, entered in\n"
    "decimal or hexadecimal, and lists all 256 characters of the ANSI character set\n"
    "(Windows-1252) with their codes. Its interface is in German.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from dpkg-shlibdeps. The tool asks for Arial by name and
# gets its metric-compatible stand-in, Liberation Sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
