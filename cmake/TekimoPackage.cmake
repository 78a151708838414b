# SPDX-License-Identifier: MIT
# make deb: the Debian package of what `cmake --install` puts in place, with the
# libraries it links found by dpkg-shlibdeps, and those it loads at their first use
# (which dpkg-shlibdeps cannot see) named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tekimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tekimo developers")
set(CPACK_PACKAGE_CONTACT "Tekimo developers <tekimo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of GXT game text files for Japanese subtitles")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tekimo opens a GXT text file of the San Andreas layout, lists the entries of\n"
    "each table with their keys, lets the user change the texts in place, searches\n"
    "them and writes the whole file back with every offset recomputed. Its Japanese\n"
    "subtitle mode shows the texts through the game's byte mapping as half-width\n"
    "katakana. The package also holds tekimo-cli, a command-line companion that\n"
    "lists, dumps and rewrites GXT files.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(loaded_packages)
if(TEKIMO_MEMORY)
  # The memory's trigram index needs SQLite 3.34.
  list(APPEND loaded_packages "libsqlite3-0 (>= 3.34)" libexpat1)
endif()
find_package(ICU QUIET COMPONENTS uc)
if(ICU_FOUND)
  # Debian names ICU's runtime after its major version, as the library's soname is.
  string(REGEX MATCH "^[0-9]+" icu_major "${ICU_VERSION}")
  list(APPEND loaded_packages libicu${icu_major})
endif()
list(JOIN loaded_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/tekimo/tekimo")
# The dialogs' Japanese face, and the toolkit's own texts in Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
