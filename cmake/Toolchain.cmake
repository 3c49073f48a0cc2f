# Build speed: lld links in half the time of gold and a third of the default
# linker. Unlike gold it takes a symbol from an archive met earlier on the line
# too: libstdc++ goes first, so that a template member the standard library
# holds (and a test fixture happens to define as well) does not pull that
# fixture, and the rooms it needs, into a test program that never uses it.
# gold, then the compiler's default, where lld is missing.
# The sanitizer builds and the optimised build carry line tables only: enough
# for reports and backtraces to name file and line, and a quarter less compile
# time than full debug information (a Debug build keeps it whole).
include(CheckLinkerFlag)
set(DOTWEN_LINKER "lld" CACHE STRING "Linker for -fuse-ld= (empty: the compiler's default)")
foreach(linker IN ITEMS ${DOTWEN_LINKER} gold)
    check_linker_flag(CXX -fuse-ld=${linker} DOTWEN_HAVE_LINKER_${linker})
    if(DOTWEN_HAVE_LINKER_${linker})
        add_link_options(-fuse-ld=${linker})
        if(linker STREQUAL "lld")
            add_link_options(LINKER:--push-state,--as-needed,-lstdc++,--pop-state)
        endif()
        break()
    endif()
endforeach()

if(DOTWEN_SANITIZE OR DOTWEN_TSAN)
    add_compile_options(-g1)
else()
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()


# Unity builds: each target compiles its files in batches of
# DOTWEN_UNITY_BATCH_SIZE, one translation unit a batch, so the Qt, standard
# library and GoogleTest headers are read once a batch instead of once a file.
# A file that cannot share a translation unit (a helper of the same name as
# another file's, a macro it leaves defined) is kept apart with the source
# property SKIP_UNITY_BUILD_INCLUSION beside the target that compiles it.
option(DOTWEN_UNITY "Compile each target's files in batches (unity build)" ON)
set(DOTWEN_UNITY_BATCH_SIZE 8 CACHE STRING "Files a unity batch holds")
if(DOTWEN_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${DOTWEN_UNITY_BATCH_SIZE})
endif()
