# `cpack -G DEB` (scripts/package.sh): one Debian package of everything
# DovraneInstall.cmake installs, its dependencies read from the shared
# libraries the programs link (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME dovrane-review)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ynsel Lab")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "review player for film, animation and VFX")
set(CPACK_PACKAGE_DESCRIPTION
    "Dovrane Review plays movies, image sequences, camera-raw clips and pictures\n"
    "at full frame rate with frame-accurate scrubbing, compares versions, takes\n"
    "drawings and notes, exports, syncs with production trackers and hosts live\n"
    "review sessions. The package holds the player, its streaming companion and\n"
    "its update waiter.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DOVRANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no linked library names: the programs the player starts by name (file
# choosers, the desktop's openers, ffmpeg), the fonts it draws with, the
# GStreamer plugins of the companion's WebRTC and the dictation's English models.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "zenity, xdg-utils, ffmpeg, fonts-dejavu-core, fonts-liberation, fonts-liberation2, fonts-symbola, fonts-comic-neue, fonts-noto-cjk, "
    "fonts-tlwg-loma-ttf, fonts-lohit-deva, "
    "gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-nice, pocketsphinx-en-us")
list(JOIN CPACK_DEBIAN_PACKAGE_RECOMMENDS "" CPACK_DEBIAN_PACKAGE_RECOMMENDS)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dovrane.com/")
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DovraneDebScripts.cmake)
include(CPack)
