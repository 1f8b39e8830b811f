# Fails unless every DLL that EXE imports is a Windows system DLL: the
# product is linked statically and must run without the MinGW runtime.
# Usage: cmake -DOBJDUMP=<objdump> -DEXE=<exe> -P check_imports.cmake
cmake_minimum_required(VERSION 3.25)

set(allowed
  kernel32.dll user32.dll gdi32.dll shell32.dll winmm.dll dinput8.dll
  msvcrt.dll advapi32.dll ole32.dll comctl32.dll ws2_32.dll crypt32.dll)

if(NOT EXISTS "${EXE}")
  message(FATAL_ERROR "no executable at ${EXE}")
endif()
execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed (${rc})")
endif()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "no imported DLL found in ${EXE}")
endif()
set(bad)
foreach(line ${lines})
  string(REGEX REPLACE "DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" key)
  message(STATUS "imports ${dll}")
  if(NOT key IN_LIST allowed)
    list(APPEND bad ${dll})
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "imports DLLs outside the system: ${bad}")
endif()
