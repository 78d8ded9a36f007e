# Cross-compiles for 64-bit Windows with Debian's clang and lld, on the same
# MinGW-w64 headers and runtime and the same GCC libstdc++ (posix threads) as
# cmake/mingw-w64-x86_64.cmake: a second compiler that keeps the code
# portable. The tests run from the GCC build; this one is only built.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${TOOLCHAIN_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${TOOLCHAIN_PREFIX})
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)

# GCC's MinGW libstdc++ and runtime libraries: clang does not find them on
# its own under Debian's layout.
file(GLOB pelk_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${TOOLCHAIN_PREFIX}/*-posix)
list(SORT pelk_gcc_dirs)
list(POP_BACK pelk_gcc_dirs pelk_gcc)
if(NOT pelk_gcc)
  message(FATAL_ERROR "no GCC MinGW posix runtime in /usr/lib/gcc/${TOOLCHAIN_PREFIX}")
endif()
set(pelk_cxx_includes "-nostdinc++ -isystem ${pelk_gcc}/include/c++ -isystem ${pelk_gcc}/include/c++/${TOOLCHAIN_PREFIX} -isystem ${pelk_gcc}/include/c++/backward")
# -nostdinc++ reaches the link and C++ sources without includes too, where
# it means nothing.
# Sized deallocation as with GCC: the heap checker replaces the sized
# operator delete too.
set(CMAKE_CXX_FLAGS_INIT "${pelk_cxx_includes} -fsized-deallocation -Wno-unused-command-line-argument")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${pelk_gcc} -Wno-unused-command-line-argument")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -L${pelk_gcc}")
# The threads of libstdc++'s posix model come from winpthread, after the
# system libraries that CMake links by default.
set(CMAKE_C_STANDARD_LIBRARIES "-lkernel32 -luser32 -lgdi32 -lwinspool -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32 -lpthread" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_C_STANDARD_LIBRARIES}" CACHE STRING "")

set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
