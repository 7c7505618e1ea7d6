# `cpack -G DEB` in a native build folder: Debian packages laid out under /usr, akkharin-convert
# with its manual page, and python3-akkharin with the Python module when it is built (one package a
# component of the install). The Windows program is not packaged.
if(WIN32)
    return()
endif()


set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME akkharin-convert)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${AKKHARIN_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert Pali between typed ASCII, Unicode, 16 scripts and legacy fonts")
set(CPACK_DEBIAN_CONVERT_PACKAGE_NAME akkharin-convert)
# Each package's description follows the summary that they share; lines of at most 80 columns.
set(CPACK_DEBIAN_CONVERT_DESCRIPTION
    "akkharin-convert converts Pali in every direction between the typed ASCII
scheme (aa, .t, ~n, \"n, .m), Unicode (bhagavā, ṭhāna), sixteen scripts
(Devanagari, Bengali, Gurmukhi, Gujarati, Telugu, Kannada, Malayalam, Sinhala,
Myanmar, Thai, Lao, Khmer, Tai Tham, Tibetan, Brahmi, Cyrillic) and the
one-byte codes of the legacy fonts CSX, LeedsBit PaliTranslit, Times_Norman,
VriRomanPali CN and Skt Times. It converts text files, and Word (.docx, .docm)
and OpenDocument (.odt) documents with everything but the converted text kept
as it was, and tells which scheme or font a file is in (--detect, --from
auto). Old formats (.doc, .rtf and others) are converted through LibreOffice
when it is installed. Free software under the MIT licence.")
# The old formats go through LibreOffice's headless converter; everything else works without it.
set(CPACK_DEBIAN_CONVERT_PACKAGE_SUGGESTS "libreoffice-writer-nogui | libreoffice-writer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_CONVERT_PACKAGE_SECTION text)
set(CPACK_COMPONENTS_ALL convert)
if(TARGET akkharin_python)
    list(APPEND CPACK_COMPONENTS_ALL python)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-akkharin)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
    # Built for this one version of Python, as Debian's own modules are.
    math(EXPR next_minor "${PYTHON_VERSION_MINOR} + 1")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "python3 (>= ${PYTHON_VERSION_MAJOR}.${PYTHON_VERSION_MINOR}~), python3 (<< ${PYTHON_VERSION_MAJOR}.${next_minor})")
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION
        "The Python module akkharin converts Pali text and Word and OpenDocument
documents held in memory as akkharin-convert converts files, in every
direction between the typed ASCII scheme, Unicode, sixteen scripts (Sinhala,
Myanmar, Thai, Devanagari and the others) and the one-byte codes of the fonts
CSX, LeedsBit PaliTranslit, Times_Norman, VriRomanPali CN and Skt Times, and
tells which scheme or font a text is in. Free software under the MIT licence.")
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
# The run-time libraries it needs (the C and C++ libraries) as dpkg-shlibdeps finds them, so that
# the package installs and runs on a system that has nothing else of ours.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
