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

