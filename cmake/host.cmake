# Host build: the core's unit tests with fakes of every platform interface.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB unit_test_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tests/fakes/*.cpp
  ${PROJECT_SOURCE_DIR}/tests/settings/*.cpp
  ${PROJECT_SOURCE_DIR}/tests/input/*.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/*.cpp
  ${PROJECT_SOURCE_DIR}/tests/testboard/*_test.cpp)
# The test board's portable parts (the script and the model) are tested
# here too; the rest of it is the DLL's COM layer.
list(APPEND unit_test_sources ${PROJECT_SOURCE_DIR}/tests/testboard/board_script.cpp
     ${PROJECT_SOURCE_DIR}/tests/testboard/board_model.cpp)
add_executable(unit_tests ${unit_test_sources})
target_include_directories(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_options(unit_tests PRIVATE ${warnings})
target_link_libraries(unit_tests PRIVATE velmorastine_core GTest::gtest_main GTest::gmock)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60)

# The key map in docs/ is drawn from the key table (make keymap): the
# program that prints the tables, and the check that the committed files
# are what they make now.
add_executable(keymap_data ${PROJECT_SOURCE_DIR}/docs/keymap_data.cpp)
target_compile_options(keymap_data PRIVATE ${warnings})
target_link_libraries(keymap_data PRIVATE velmorastine_core)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME keymap.MatchesTheKeyTable
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/docs/make_keymap.py
                 $<TARGET_FILE:keymap_data> --check)

# Benchmarks are built on request (make bench), never by the tests.
if(EXISTS ${PROJECT_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(bench)
endif()
