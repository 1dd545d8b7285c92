# Installation and the Debian package. Included from the top-level
# CMakeLists.txt once every target exists. Every destination is relative to
# the install prefix: installing into a prefix touches nothing outside it.
include(GNUInstallDirs)

set(ZQ707_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS zq707ctl zq707-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages, compressed as Debian keeps them.
set(ZQ707_MAN_PAGES zq707ctl.1 zq707-sim.1)
if(ZQ707_BUILD_UI)
    list(APPEND ZQ707_MAN_PAGES zq707.1)
endif()
set(ZQ707_MAN_FILES)
foreach(page ${ZQ707_MAN_PAGES})
    set(gz ${PROJECT_BINARY_DIR}/packaging/man/${page}.gz)
    add_custom_command(
        OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/man
        COMMAND gzip -9 -n -c ${ZQ707_PACKAGING_DIR}/man/${page} > ${gz}
        DEPENDS ${ZQ707_PACKAGING_DIR}/man/${page}
        COMMENT "Compressing the man page ${page}")
    list(APPEND ZQ707_MAN_FILES ${gz})
endforeach()
add_custom_target(manpages ALL DEPENDS ${ZQ707_MAN_FILES})
install(FILES ${ZQ707_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(ZQ707_BUILD_UI)
    install(TARGETS zq707 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Help → Manual looks beside the program first, then here.
    install(FILES ${ZQ707_MANUAL_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/zq707/manuals)
    install(FILES ${ZQ707_PACKAGING_DIR}/org.example.zq707.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${ZQ707_PACKAGING_DIR}/org.example.zq707.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${ZQ707_PACKAGING_DIR}/zq707-mime.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zq707.xml)
    foreach(size 16 22 24 32 48 64 128 256)
        install(FILES ${ZQ707_PACKAGING_DIR}/icons/hicolor/${size}x${size}/apps/zq707.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${ZQ707_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cmake --build BUILD --target package
# The desktop, MIME, icon and man databases are refreshed by the dpkg file
# triggers of desktop-file-utils, shared-mime-info, hicolor-icon-theme and
# man-db, so the package needs no maintainer scripts of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zq707)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR KVD)
set(CPACK_PACKAGE_CONTACT "Zq707 developers <zq707@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration and monitoring tool for ZQ707/ZQ909 stage dimmers")
# Wrapped for the package's control file: one paragraph, lines of < 80.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Zq707 finds ZQ707 and ZQ909 networked stage dimmers on the local network,\n"
    "logs in, downloads, edits and sends back their whole configuration (input\n"
    "patch, merge modes, dimming curves, scenes and programs, fan, display,\n"
    "network, Art-Net and password settings), keeps configurations in .cfg707\n"
    "files and monitors every connected dimmer live, also over a picture of the\n"
    "stage kept in .lay707 layout files. The package also holds zq707ctl, a\n"
    "scriptable command-line client, zq707-sim, a simulated dimmer for training\n"
    "and testing without hardware, and the manual in English and Polish.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zq707 developers <zq707@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/zq707")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The show log's SQLite driver is a Qt plug-in, which shlibdeps cannot see;
# Qwt, which draws its trends, is named as well for builds without shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite, libqwt-qt5-6")
# The window's font, and the desktop's URL opener that shows the manual.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, xdg-utils")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/Testing/")
include(CPack)
