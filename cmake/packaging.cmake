# The Debian package: `cpack -G DEB` in a release build folder gives zarvo_VERSION_ARCH.deb
# with what `cmake --install` installs, under /usr. The libraries it needs are found by
# dpkg-shlibdeps from the programs themselves; what no program links but Qt loads at run time
# (the platform plugins that connect the windows to the display) is named here.
set(CPACK_PACKAGE_NAME zarvo)
set(CPACK_PACKAGE_VENDOR "Zarvo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portfolio manager for private investors")
set(CPACK_PACKAGE_DESCRIPTION
    "Zarvo keeps a portfolio like a card-index cabinet: one card per stock position, with up \
to 18 dated purchase, sale, dividend/fee and carry-over lines. From the cards it derives \
averages, totals, effective average prices, yields per annum, a summary, sum statistics, the \
total value at typed prices, pie charts and a one-year development chart. zrvtool, the \
command-line companion, reads and writes the same files.")
set(CPACK_PACKAGE_CONTACT "Zarvo developers <zarvo@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The desktop database, the MIME database and the icon cache are brought up to date by the
# triggers of the packages that own them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")

include(CPack)
