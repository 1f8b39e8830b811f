# Host build: the core's unit tests with fakes of every platform interface.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(unit_tests
  tests/app/main_loop_test.cpp
  tests/app/run_test.cpp
  tests/fakes/fake_direct_input.cpp
  tests/input/button_tracker_test.cpp
  tests/input/input_allocation_test.cpp
  tests/input/input_manager_setup_test.cpp
  tests/input/snapshots_test.cpp
  tests/settings/settings_test.cpp)
target_include_directories(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(unit_tests PRIVATE velmorastine_options velmorastine_core GTest::gtest_main)
# Rows of a parameterised suite are named by their names, not their bytes.
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# Benchmarks are built on request (make bench), never by the tests.
add_subdirectory(bench)
