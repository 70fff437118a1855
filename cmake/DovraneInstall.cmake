# What `cmake --install` puts under the prefix (and cpack into the package):
#   bin/                          the player and its update waiter, side by side
#   lib/dovrane-review/           the streaming companion and the image library's module, where the
#                                 player looks beside bin/
#   share/applications/           the desktop entry (the player, its link scheme, .qjl playlists and the
#                                 media types the readers declare; written at build time by packaging/)
#   share/mime/packages/          the .qjl playlist type
#   share/icons/hicolor/NxN/apps/ the icon in each size
#   share/man/man1/               the man pages (from docs/generators)
#   share/dovrane-review/         logo, icon and emoji pictures and licence notices (from app/)
#   share/doc/dovrane-review/     copyright (with the text of LICENSE), changelog, the README and docs/
#                                 (guide, automation reference)
include(GNUInstallDirs)

install(TARGETS DovraneReview DovraneUpdateWaiter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS dovrane-stream RUNTIME DESTINATION lib/dovrane-review)
install(TARGETS dovrane_images LIBRARY DESTINATION lib/dovrane-review)
install(FILES ${DOVRANE_DESKTOP_ENTRY} DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/dovranereview-mime.xml DESTINATION share/mime/packages
        RENAME dovranereview.xml)

set(dovrane_icon_sizes 16 24 32 48 64 128 256 512)
set(dovrane_icons)
foreach(size IN LISTS dovrane_icon_sizes)
  set(icon ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/dovranereview.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
                     COMMAND dovrane_make_logo ${icon} ${size}
                     DEPENDS dovrane_make_logo
                     COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND dovrane_icons ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(dovrane_hicolor_icons ALL DEPENDS ${dovrane_icons})

# Debian's changelog of the package, compressed as the policy asks.
# Dated by the last commit, so that a rebuild of the same commit writes the same file.
set(dovrane_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%aD OUTPUT_VARIABLE dovrane_changelog_date
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT dovrane_changelog_date)
  string(TIMESTAMP dovrane_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
file(CONFIGURE OUTPUT ${dovrane_changelog} @ONLY CONTENT
     "dovrane-review (${PROJECT_VERSION}) stable; urgency=medium\n\n  * Dovrane Review ${PROJECT_VERSION}.\n\n -- ${DOVRANE_PACKAGE_MAINTAINER}  ${dovrane_changelog_date}\n")
add_custom_command(OUTPUT ${dovrane_changelog}.gz COMMAND gzip -9nkf ${dovrane_changelog}
                   DEPENDS ${dovrane_changelog} COMMENT "Compressing the package's changelog")
add_custom_target(dovrane_changelog ALL DEPENDS ${dovrane_changelog}.gz)
# Debian's copyright file in its machine-readable form: the licence paragraph
# is the text of LICENSE, one space in, a blank line as " .", so the two never differ.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE dovrane_licence_paragraph)
string(STRIP "${dovrane_licence_paragraph}" dovrane_licence_paragraph)
string(REPLACE "\n\n" "\n.\n" dovrane_licence_paragraph "${dovrane_licence_paragraph}")
string(REPLACE "\n" "\n " dovrane_licence_paragraph " ${dovrane_licence_paragraph}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${dovrane_changelog}.gz DESTINATION share/doc/dovrane-review)

# The documents the Help menu opens, in the same place under the build folder
# as under the prefix, so that the player run from build/app/ finds them too.
set(dovrane_doc_folder ${CMAKE_BINARY_DIR}/share/doc/dovrane-review)
file(GLOB_RECURSE dovrane_guide_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/docs/guide/*.md ${PROJECT_SOURCE_DIR}/docs/guide/*.png)
set(dovrane_doc_files README.md docs/automation.md docs/architecture.md ${dovrane_guide_files})
set(dovrane_doc_copies)
foreach(doc IN LISTS dovrane_doc_files)
  get_filename_component(doc_folder ${doc} DIRECTORY)
  add_custom_command(OUTPUT ${dovrane_doc_folder}/${doc}
                     COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${doc} ${dovrane_doc_folder}/${doc}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${doc})
  list(APPEND dovrane_doc_copies ${dovrane_doc_folder}/${doc})
  install(FILES ${PROJECT_SOURCE_DIR}/${doc} DESTINATION share/doc/dovrane-review/${doc_folder})
endforeach()
add_custom_target(dovrane_documents ALL DEPENDS ${dovrane_doc_copies} COMMENT "Copying the documentation")

# The same pages as HTML, which Help > User Guide and API Documentation open
# in the browser: made by Debian's Python-Markdown (python3-markdown), with
# Debian's own Python, whatever python3 comes first on the PATH.
find_program(DOVRANE_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(dovrane_html_folder ${dovrane_doc_folder}/html)
set(dovrane_html_stamp ${CMAKE_BINARY_DIR}/share/guide_html.stamp)
add_custom_command(OUTPUT ${dovrane_html_stamp}
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${dovrane_html_folder}
                   COMMAND ${DOVRANE_DEBIAN_PYTHON} ${PROJECT_SOURCE_DIR}/docs/generators/guide_html.py
                           ${PROJECT_SOURCE_DIR} ${dovrane_html_folder}
                   COMMAND ${CMAKE_COMMAND} -E touch ${dovrane_html_stamp}
                   DEPENDS ${PROJECT_SOURCE_DIR}/docs/generators/guide_html.py ${dovrane_doc_copies}
                   WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                   COMMENT "Writing the guide as HTML")
add_custom_target(dovrane_guide_html ALL DEPENDS ${dovrane_html_stamp})
install(DIRECTORY ${dovrane_html_folder} DESTINATION share/doc/dovrane-review)
