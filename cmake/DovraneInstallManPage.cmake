# Run by `cmake --install` (and cpack) for each man page: the page names its
# folders under "<prefix>", which only the install knows (`--prefix`, or /usr
# in the package), so the prefix is put in here and the page compressed as
# Debian's policy asks.
#   dovrane_man_page    the page as the build wrote it
#   dovrane_man_folder  a folder of the build tree for the installed form
get_filename_component(name ${dovrane_man_page} NAME)
set(installed ${dovrane_man_folder}/${name})
file(READ ${dovrane_man_page} page)
# A dash of the prefix is a dash in troff, as the page's own dashes are.
string(REPLACE "-" "\\-" prefix "${CMAKE_INSTALL_PREFIX}")
string(REPLACE "<prefix>" "${prefix}" page "${page}")
file(WRITE ${installed} "${page}")
execute_process(COMMAND gzip -9nf ${installed} COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/man/man1" TYPE FILE FILES ${installed}.gz)
