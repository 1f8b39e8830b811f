# Windows build: velmorastine.exe, the Win32 backend, and the tests that run
# under Wine (ctest's cross-compiling emulator).

# Statically linked, so that the product depends on system DLLs only.
set(product_link_options -static -static-libgcc -static-libstdc++)
set(product_compile_options ${warnings} -fno-exceptions -fno-rtti
    -ffunction-sections -fdata-sections)

# The real calls of every platform interface, and the tray window.
file(GLOB win32_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/win32/*.cpp
  ${PROJECT_SOURCE_DIR}/tray/*.cpp)
add_library(velmorastine_win32 STATIC ${win32_sources})
target_include_directories(velmorastine_win32 PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(velmorastine_win32 PRIVATE ${product_compile_options})
target_compile_definitions(velmorastine_win32 PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX
                           DIRECTINPUT_VERSION=0x0800)
# -ldinput8: the SDK's import library, never a target of that name (the test
# board builds its own dinput8.dll).
target_link_libraries(velmorastine_win32 PUBLIC velmorastine_core -ldinput8 winmm
                      shell32 ole32 user32 kernel32)

target_compile_options(velmorastine_core PRIVATE -ffunction-sections -fdata-sections)

set(resource_file ${PROJECT_SOURCE_DIR}/res/velmorastine.rc)
if(NOT EXISTS ${resource_file})
  set(resource_file)
endif()

function(add_velmorastine_exe name)
  add_executable(${name} WIN32 ${PROJECT_SOURCE_DIR}/app/win_main.cpp ${resource_file})
  target_compile_options(${name} PRIVATE ${product_compile_options})
  target_link_options(${name} PRIVATE ${product_link_options} -Wl,--gc-sections -s)
  target_link_libraries(${name} PRIVATE velmorastine_win32)
endfunction()

add_velmorastine_exe(velmorastine)

# Bench-only (make bench): the same exe whose idle turns spin instead of
# waiting, to set the waiting loop's idle CPU against.
option(VELMORASTINE_BENCH "Also build the bench-only velmorastine_spin" OFF)
if(VELMORASTINE_BENCH)
  add_velmorastine_exe(velmorastine_spin)
  target_compile_definitions(velmorastine_spin PRIVATE VELMORASTINE_SPIN_IDLE)
endif()

# GoogleTest for the Windows side, from Debian's sources.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

foreach(dir tests/win32 tests/tray tests/tools tests/testboard tests/e2e)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endforeach()
