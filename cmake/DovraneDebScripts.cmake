# Run by cpack after the Debian package is made (CPACK_POST_BUILD_SCRIPTS):
# CPack gives a package that holds a shared object under /usr/lib a postinst
# and a postrm that only call ldconfig. The image library's module lives in
# the private folder /usr/lib/dovrane-review, which the loader never
# searches, so those scripts do nothing useful: the package is packed again
# without them. Any other maintainer script would be kept.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(unpacked "${package}.unpacked")
  file(REMOVE_RECURSE "${unpacked}")
  execute_process(COMMAND dpkg-deb -R "${package}" "${unpacked}" COMMAND_ERROR_IS_FATAL ANY)
  foreach(script postinst postrm)
    set(path "${unpacked}/DEBIAN/${script}")
    if(EXISTS "${path}")
      file(STRINGS "${path}" lines)
      list(FILTER lines EXCLUDE REGEX "^(#.*|[ \t]*|set -e|.*ldconfig.*|fi|then|exit 0)$")
      list(FILTER lines EXCLUDE REGEX "^[ \t]*(if|fi|then)")
      if(lines)
        message(FATAL_ERROR "The package's ${script} does more than call ldconfig: ${lines}")
      endif()
      file(REMOVE "${path}")
    endif()
  endforeach()
  execute_process(COMMAND dpkg-deb --root-owner-group -b "${unpacked}" "${package}" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${unpacked}")
endforeach()
