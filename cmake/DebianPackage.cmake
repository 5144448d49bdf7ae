# The Debian package of the install tree (scripts/package): ovrin_<version>_amd64.deb. Its
# Depends are the libraries the program, its sound module and its picture decoder link (dpkg-shlibdeps), those it
# opens on first use by SONAME, which no tool can see, and what it needs at run time without
# linking it.

# The package that holds a library, by its SONAME; empty where dpkg does not know it.
function(ovrin_package_of_soname variable soname)
  execute_process(COMMAND dpkg-query -S "*/${soname}" OUTPUT_VARIABLE owners RESULT_VARIABLE failed
                  ERROR_QUIET)
  set(${variable} "" PARENT_SCOPE)
  if(NOT failed AND owners MATCHES "^([^:,\n]+)")
    set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
  endif()
endfunction()

set(opened_on_first_use
  ${OVRIN_LIBZIP_SONAME} ${OVRIN_LIBHEIF_SONAME}
  # the backend's requests (HTTPS through OpenSSL)
  ${OVRIN_LIBCURL_SONAME})
# The least version of a library opened on first use, where an older one lacks what is used.
set(least_version_${OVRIN_LIBCURL_SONAME} ${OVRIN_LIBCURL_MINIMUM})
set(depends)
foreach(soname IN LISTS opened_on_first_use)
  ovrin_package_of_soname(package ${soname})
  if(package AND DEFINED least_version_${soname})
    list(APPEND depends "${package} (>= ${least_version_${soname}})")
  elseif(package)
    list(APPEND depends ${package})
  endif()
endforeach()
list(APPEND depends
  # pictures in WebP and TIFF
  qt6-image-formats-plugins
  # the picture decoder's sandbox
  libseccomp2
  # the welcome sound: Qt Multimedia plays it through GStreamer, which decodes MP3
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
list(JOIN depends ", " depends)

# The package holds what was built (scripts/package builds first); making it builds nothing.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Build a talk story-first and present it")
set(CPACK_PACKAGE_CONTACT "Ovrin developers <developers@ovrin.app>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
# The sign-in is kept in the desktop's keyring.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ovrin.app")
include(CPack)
