# What both MinGW-w64 tool-chain files share; they set CMAKE_SYSTEM_PROCESSOR
# and VELMOOR_MINGW_TRIPLET first.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${VELMOOR_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VELMOOR_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${VELMOOR_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELMOOR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A plug-in must need nothing but system DLLs: libgcc, libstdc++ (and
# winpthread, should the compiler pull it in) are linked into each module.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
