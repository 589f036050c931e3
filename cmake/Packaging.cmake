# Kerbolan as a desktop program: desktop entry, icons, AppStream metainfo, manual page,
# copyright and changelog beside the program, and a Debian package of all of it
# (cpack -G DEB in the build directory).

include(GNUInstallDirs)

set(kerbolan_resources ${PROJECT_SOURCE_DIR}/resources)
set(kerbolan_generated ${PROJECT_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${kerbolan_generated})

# The licence as an SPDX reference of our own; the copyright file gives its text.
set(KERBOLAN_LICENSE LicenseRef-Kerbolan-Freeware)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(KERBOLAN_PACKAGE_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
execute_process(COMMAND date -u -R -d "${KERBOLAN_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE KERBOLAN_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

install(FILES ${kerbolan_resources}/desktop/${KERBOLAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${kerbolan_resources}/desktop/${KERBOLAN_APP_ID}.metainfo.xml.in
               ${kerbolan_generated}/${KERBOLAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${kerbolan_generated}/${KERBOLAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon, named after the desktop entry's Icon key, at the sizes desktops and software
# centres ask for, each pixel art with every pixel repeated: 16 and 24 pixels have art of
# their own, since the 32-pixel art shrunk that far is unreadable; 48 is the 24-pixel art
# doubled, 64, 128 and 256 the 32-pixel art.
set(kerbolan_icons)
foreach(entry 16:MAINICON16:1 24:MAINICON24:1 32:MAINICON:1 48:MAINICON24:2 64:MAINICON:2
              128:MAINICON:4 256:MAINICON:8)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 size)
    list(GET entry 1 art)
    list(GET entry 2 factor)
    set(icon ${kerbolan_generated}/icons/${size}x${size}/kerbolan.png)
    add_custom_command(OUTPUT ${icon}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${kerbolan_generated}/icons/${size}x${size}
                       COMMAND kerbolan_enlarge_icon ${kerbolan_resources}/${art}.bmp ${factor} ${icon}
                       DEPENDS kerbolan_enlarge_icon ${kerbolan_resources}/${art}.bmp
                       VERBATIM)
    list(APPEND kerbolan_icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants the manual page and the changelog compressed as gzip -9n makes them.
configure_file(${kerbolan_resources}/package/changelog.in ${kerbolan_generated}/changelog.Debian @ONLY)
set(kerbolan_manual ${kerbolan_generated}/kerbolan.1.gz)
set(kerbolan_changelog ${kerbolan_generated}/changelog.Debian.gz)
add_custom_command(OUTPUT ${kerbolan_manual}
                   COMMAND gzip -9n -c ${kerbolan_resources}/package/kerbolan.1 > ${kerbolan_manual}
                   DEPENDS ${kerbolan_resources}/package/kerbolan.1)
add_custom_command(OUTPUT ${kerbolan_changelog}
                   COMMAND gzip -9n -c ${kerbolan_generated}/changelog.Debian > ${kerbolan_changelog}
                   DEPENDS ${kerbolan_generated}/changelog.Debian)
add_custom_target(kerbolan_package_files ALL DEPENDS ${kerbolan_icons} ${kerbolan_manual} ${kerbolan_changelog})
install(FILES ${kerbolan_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${kerbolan_resources}/package/copyright ${kerbolan_changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kerbolan)
install(FILES ${kerbolan_resources}/package/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kerbolan)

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
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from dpkg-shlibdeps. The tool asks for Arial by name and
# gets its metric-compatible stand-in, Liberation Sans. On a Wayland desktop Qt needs its
# Wayland platform plugin to run natively; without it the tool runs through XWayland, and
# where a session has no X11 at all it says that qt6-wayland is missing. apt installs
# recommended packages unless told not to; on X11 the plugin is of no use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
