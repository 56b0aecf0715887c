# Cross build for 32-bit Windows, the platform of the host the import plug-ins
# are made for, with Debian's MinGW-w64 i686 tool chain (gcc-mingw-w64-i686,
# g++-mingw-w64-i686; `tools/bootstrap windows` installs them).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VELMOOR_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
