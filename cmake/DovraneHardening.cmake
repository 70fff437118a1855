# What a studio's security team checks on every shipped binary, built into the
# optimised trees themselves rather than left to the package's flags: the
# stack protector and FORTIFY in every object (the libraries are linked into
# the programs), and full RELRO with immediate binding and a non-executable
# stack on the shipped programs and the image module (dovrane_harden). PIE is
# the compiler's default. scripts/check-hardening.sh checks all of it on the
# built files (ctest "ShippedBinariesHardened", and scripts/package.sh on the
# package's).
# FORTIFY needs optimisation: what a tree compiles at -O0 (the test files, the
# sanitizer tree's libraries, the benchmark check) takes DOVRANE_UNFORTIFIED
# after its -O0, so glibc does not warn in each of its units. The sanitizer
# trees (Debug) keep their own flags; the fuzz tree turns it off.
option(DOVRANE_HARDENING "Harden the optimised builds (stack protector, FORTIFY, full RELRO, no executable stack)" ON)
set(dovrane_hardened_config $<AND:$<BOOL:${DOVRANE_HARDENING}>,$<CONFIG:RelWithDebInfo,Release>>)
add_compile_options("$<${dovrane_hardened_config}:-fstack-protector-strong;-D_FORTIFY_SOURCE=2>")
set(DOVRANE_UNFORTIFIED "$<${dovrane_hardened_config}:-U_FORTIFY_SOURCE>")

function(dovrane_harden target)
  target_link_options(${target} PRIVATE "$<${dovrane_hardened_config}:LINKER:-z,relro,-z,now,-z,noexecstack>")
endfunction()
