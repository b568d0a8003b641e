# The Debian package: `cpack -G DEB` in a release build folder gives zarvo_VERSION_ARCH.deb
# with what `cmake --install` installs, under /usr; scripts/build-deb.sh builds it with Debian's
# hardening flags and checks it with lintian. The libraries it needs are found by
# dpkg-shlibdeps from the programs themselves; what no program links but Qt loads at run time
# (the platform plugins that connect the windows to the display) is named here.
set(CPACK_PACKAGE_NAME zarvo)

# The copyright file in Debian's machine-readable form and the changelog made from NEWS, where
# Debian keeps a package's documents.
set(zarvo_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright
               @ONLY)
set(zarvo_changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${zarvo_changelog}
  COMMAND ${PROJECT_SOURCE_DIR}/packaging/news-to-changelog.sh ${ZARVO_NEWS} ${CPACK_PACKAGE_NAME}
          ${ZARVO_MAINTAINER} ${PROJECT_BINARY_DIR}/doc/changelog
  # -n keeps the archive free of a time stamp and the file's name.
  COMMAND ${GZIP} -9 -n -f ${PROJECT_BINARY_DIR}/doc/changelog
  DEPENDS ${ZARVO_NEWS} ${PROJECT_SOURCE_DIR}/packaging/news-to-changelog.sh
  VERBATIM)
add_custom_target(package_documents ALL DEPENDS ${zarvo_changelog})
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright ${zarvo_changelog} DESTINATION ${zarvo_doc_dir})
set(CPACK_PACKAGE_VENDOR "${ZARVO_DEVELOPERS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portfolio manager for private investors")
# The lines as the package shows them, at most 79 characters each.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Zarvo keeps a portfolio like a card-index cabinet: one card per stock\n"
       "position, with up to 18 dated purchase, sale, dividend/fee and carry-over\n"
       "lines. From the cards it derives averages, totals, effective average prices,\n"
       "yields per annum, a summary, sum statistics, the total value at typed prices,\n"
       "pie charts and a one-year development chart.\n"
       "\n"
       "zrvtool, the command-line companion, reads, writes, exports and imports the\n"
       "same files.")
set(CPACK_PACKAGE_CONTACT "${ZARVO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZARVO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The desktop database, the MIME database and the icon cache are brought up to date by the
# triggers of the packages that own them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")

# The archive's times are fixed when packing (packaging/cpack-options.cmake.in), so that two
# packings of one build give the same file.
set(ZARVO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/cpack-options.cmake.in
               ${PROJECT_BINARY_DIR}/cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-options.cmake)

include(CPack)
