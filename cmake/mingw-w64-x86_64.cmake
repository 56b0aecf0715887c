# Cross build for 64-bit Windows (gcc-mingw-w64-x86-64, g++-mingw-w64-x86-64).
# Not what the host loads; it lets the Windows side run under 64-bit Wine on a
# machine whose kernel runs no 32-bit programs.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELMOOR_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
