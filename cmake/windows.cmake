# Windows build: velmorastine.exe, the Win32 backend, and the tests that run
# under Wine (ctest's cross-compiling emulator).

# One Windows executable of ours: the shared options and the given sources
# and libraries. GUI makes a WinMain program.
function(add_windows_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GUI" "" "SOURCES;LIBRARIES")
  set(kind)
  if(arg_GUI)
    set(kind WIN32)
  endif()
  add_executable(${name} ${kind} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE velmorastine_options ${arg_LIBRARIES})
endfunction()

# The real calls of every platform interface, and the tray window.
add_library(velmorastine_win32 STATIC
  platform/win32/heap.cpp
  platform/win32/win32_direct_input.cpp
  platform/win32/win32_platform.cpp
  platform/win32/win32_sockets.cpp
  ui/win32/board_window/menus.cpp
  ui/win32/board_window/paint.cpp
  ui/win32/board_window/popups.cpp
  ui/win32/board_window/refresh.cpp
  ui/win32/board_window/window.cpp
  ui/win32/dpi.cpp
  ui/win32/encoding.cpp
  ui/win32/phrases.cpp
  ui/win32/win32_start_up_alert.cpp
  ui/win32/win32_tray_window.cpp
  ui/win32/window.cpp)
target_include_directories(velmorastine_win32 PUBLIC ${PROJECT_SOURCE_DIR})
# -ldinput8: the SDK's import library, never a target of that name (the test
# board builds its own dinput8.dll).
# The windows paint the core's view models, so the core comes after them
# on every link line.
target_link_libraries(velmorastine_win32
  PRIVATE velmorastine_product_options
  PUBLIC velmorastine_core -ldinput8 advapi32 crypt32 gdi32 kernel32 ole32 shell32 user32 winmm
         ws2_32)

# The version block of the resource takes the project's version.
configure_file(res/version.h.in res/version.h @ONLY)

# The product, and the bench's spinning build of it: the Win32 side of every
# interface assembled around the core, with the resources.
function(add_velmorastine_exe name)
  add_windows_program(${name} GUI
    SOURCES ${ARGN} ${PROJECT_SOURCE_DIR}/main/win32_app.cpp
      ${PROJECT_SOURCE_DIR}/res/velmorastine.rc
    LIBRARIES velmorastine_product_options velmorastine_core velmorastine_win32)
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/res)
  # No time stamp in the PE header (0 instead), so that two builds of one
  # commit give the same bytes; the resource compiler writes 0 too.
  target_link_options(${name} PRIVATE -Wl,--gc-sections -Wl,--no-insert-timestamp -s)
endfunction()

add_velmorastine_exe(velmorastine ${PROJECT_SOURCE_DIR}/main/win_main.cpp)

# GoogleTest for the Windows side, from Debian's sources. Debian's MinGW
# uses win32 threads, whose libstdc++ has no std::mutex for GoogleTest's
# Notification: it gets one built on a Win32 event instead.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_compile_definitions(gtest PUBLIC GTEST_HAS_NOTIFICATION_=1)
target_compile_options(gtest PUBLIC
  -include ${PROJECT_SOURCE_DIR}/tests/win32/gtest_notification.h)

# Every Wine test runs in a session of its own (scripts/wine-case.sh: a
# copy of one template prefix, its own display), so that ctest can run them
# side by side: WINE_CASE goes in front of a test's command, and ctest puts
# it, with wine, in front of each Windows test program.
set(WINE_CASE bash ${PROJECT_SOURCE_DIR}/scripts/wine-case.sh ${CMAKE_BINARY_DIR})
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_CASE} ${WINE_PROGRAM})

add_subdirectory(tests/e2e)
add_subdirectory(tests/testboard)
add_subdirectory(tests/tools)
add_subdirectory(tests/ui)
add_subdirectory(tests/win32)

# Bench-only (make bench): the spinning build.
option(VELMORASTINE_BENCH "Also build the bench-only velmorastine_spin" OFF)
if(VELMORASTINE_BENCH)
  add_subdirectory(bench)
endif()
