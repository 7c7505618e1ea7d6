# `cpack -G DEB` in a native build folder: a Debian package of akkharin-convert and its manual page,
# laid out under /usr. The Windows program is not packaged.
if(WIN32)
    return()
endif()

set(AKKHARIN_PACKAGE_CONTACT "Akkharin developers <akkharin@example.invalid>"
    CACHE STRING "The Maintainer of the Debian package")

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME akkharin-convert)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${AKKHARIN_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert Pali typed in ASCII into the codes of a legacy 8-bit Pali font")
set(CPACK_PACKAGE_DESCRIPTION
    "akkharin-convert reads Pali typed in an ASCII scheme (aa, .t, ~n, \"n, .m) and writes the
one-byte codes of CSX, LeedsBit PaliTranslit, Times_Norman, VriRomanPali CN or Skt Times, for
documents set in those fonts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The run-time libraries it needs (the C and C++ libraries) as dpkg-shlibdeps finds them, so that
# the package installs and runs on a system that has nothing else of ours.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
