# Every target of ours gets the same strict warning set; third-party headers come in as SYSTEM.
# They are errors only with PILO_WERROR (CI), so a newer compiler's new warning does not
# stop a user's build.
# GCC 12's null-dereference and stringop-overflow checks fire on libstdc++'s own vector and
# stream code at -O2 (false positives), so they stay off.
function(pilo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    $<$<BOOL:${PILO_WERROR}>:-Werror>
    -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wimplicit-fallthrough
    $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow>)
endfunction()
