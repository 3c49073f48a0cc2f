# Build speed: gold links in half the time of the default linker and keeps
# its archive semantics (lld and mold resolve symbols from archives met
# earlier on the line, which pulls unused test fixtures into test programs).
# The sanitizer builds carry line tables only, enough for their reports to
# name file and line.
include(CheckLinkerFlag)
set(DOTWEN_LINKER "gold" CACHE STRING "Linker for -fuse-ld= (empty: the compiler's default)")
if(DOTWEN_LINKER)
    check_linker_flag(CXX -fuse-ld=${DOTWEN_LINKER} DOTWEN_HAVE_LINKER_${DOTWEN_LINKER})
    if(DOTWEN_HAVE_LINKER_${DOTWEN_LINKER})
        add_link_options(-fuse-ld=${DOTWEN_LINKER})
    endif()
endif()

if(DOTWEN_SANITIZE OR DOTWEN_TSAN)
    add_compile_options(-g1)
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
