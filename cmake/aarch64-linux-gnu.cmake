# Cross build for 64-bit ARM Linux (the phones' processor) with Debian's
# crossbuild-essential-arm64 and the :arm64 development packages.
# Tests and test discovery run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(FW_TARGET_TRIPLET aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${FW_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FW_TARGET_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${FW_TARGET_TRIPLET})

# -L / and not the cross toolchain's own folder: that folder's loader is older
# than the arm64 C library, and the first thread a program starts then spins.
find_program(FW_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FW_QEMU_AARCH64} -L /)

# Programs (lame, pkg-config) are the build machine's; libraries, headers and
# packages come from the multiarch folders of the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config must read the target's .pc files, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${FW_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
