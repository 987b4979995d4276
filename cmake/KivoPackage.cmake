# The Debian package of an installation to /usr: scripts/package.sh (cpack -G DEB in a Release build).
# Its dependencies come from the shared libraries the programs link (dpkg-shlibdeps).
set(KIVOCPS_MAINTAINER "Kivo CPS developers <kivocps@example.org>" CACHE STRING "The package's maintainer (name <e-mail>)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivocps)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KIVOCPS_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "The Kivo CPS developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming software of Q5 and Q7 two-way radios")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KIVOCPS_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-email sends reports; Qt's own Wayland platform and its translated dialogs are better than
# the X11 fallback and English dialogs, but the program runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, qt6-translations-l10n")
# The programming log is an SQLite file through Qt's driver plugin, which no library links; the
# PostgreSQL driver is needed only for a shared log on a server.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary above is the synopsis; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A dealer connects one radio with its USB programming cable, reads its memory\n"
    "into a profile, edits it page by page under the installed rules, writes it\n"
    "back, keeps profiles as files and prints or e-mails reports. The package holds\n"
    "the desktop program kivocps, the command-line tool kivocps-cli, the product\n"
    "data, and a udev rule that lets the logged-in user open the cable.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")

# The machine hive is the administrator's to change; an upgrade asks before it replaces it.
set(package_control ${CMAKE_BINARY_DIR}/package-control)
file(WRITE ${package_control}/conffiles "/etc/kivocps/machine.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${package_control}/conffiles)

# Debian wants the copyright and a changelog beside every package's documentation.
set(package_doc ${CMAKE_BINARY_DIR}/package-doc)
string(TIMESTAMP package_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${package_doc}/changelog
     "kivocps (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Built from the project's sources (see the project's history).\n\n"
     " -- ${KIVOCPS_MAINTAINER}  ${package_date}\n")
# A native package (no Debian revision) names it changelog.gz.
add_custom_command(OUTPUT ${package_doc}/changelog.gz
  COMMAND gzip -9nf -k ${package_doc}/changelog
  DEPENDS ${package_doc}/changelog VERBATIM)
add_custom_target(package_doc ALL DEPENDS ${package_doc}/changelog.gz)
install(FILES ${package_doc}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kivocps)

include(CPack)
