# Host build: the core's unit tests with fakes of every platform interface,
# and the fuzz targets' corpus replay.
add_subdirectory(tests/fuzz)
if(VELMORASTINE_FUZZ)
  return()
endif()

find_package(GTest REQUIRED)
include(GoogleTest)

# The test board's portable parts (the script and the model) are tested
# here too; the rest of it is the DLL's COM layer.
add_executable(unit_tests
  tests/app/balloons_test.cpp
  tests/app/failure_report_test.cpp
  tests/app/handover_test.cpp
  tests/app/input_loop_test.cpp
  tests/app/menu_front_test.cpp
  tests/app/run_test.cpp
  tests/app/start_up_notice_test.cpp
  tests/app/start_with_windows_test.cpp
  tests/app/throw_log_test.cpp
  tests/app/tray_tip_test.cpp
  tests/app/window_loop_test.cpp
  tests/base/text_line_test.cpp
  tests/board_window/figures_test.cpp
  tests/board_window/heat_map_test.cpp
  tests/board_window/labels_test.cpp
  tests/board_window/program_offers_test.cpp
  tests/board_window/view_test.cpp
  tests/dart/program_in_front_test.cpp
  tests/face/buttons_test.cpp
  tests/face/layout_test.cpp
  tests/feed/feed_server_test.cpp
  tests/feed/feed_state_test.cpp
  tests/feed/protocol_test.cpp
  tests/fakes/fake_direct_input.cpp
  tests/input/board_event_test.cpp
  tests/input/button_tracker_test.cpp
  tests/input/device_change_test.cpp
  tests/input/input_allocation_test.cpp
  tests/input/input_manager_setup_test.cpp
  tests/input/snapshots_test.cpp
  tests/keys/key_label_test.cpp
  tests/keys/key_stroke_test.cpp
  tests/keys/virtual_keys_test.cpp
  tests/settings/game_maps_test.cpp
  tests/settings/key_writer_test.cpp
  tests/settings/map_files_test.cpp
  tests/settings/pacing_values_test.cpp
  tests/settings/section_values_test.cpp
  tests/settings/settings_problems_test.cpp
  tests/settings/settings_test.cpp
  tests/settings/value_text_test.cpp
  tests/testboard/board_model.cpp
  tests/testboard/board_model_test.cpp
  tests/testboard/board_script.cpp
  tests/testboard/board_script_test.cpp
  tests/throws/throw_facts_test.cpp
  tests/throws/throw_row_test.cpp)
target_include_directories(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(unit_tests PRIVATE velmorastine_options velmorastine_core GTest::gtest_main)
# Rows of a parameterised suite are named by their names, not their bytes.
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# The key map in docs/ is drawn from the key table (make keymap): the
# program that prints the tables, and the check that the committed files
# are what they make now.
add_executable(keymap_data docs/keymap_data.cpp)
target_link_libraries(keymap_data PRIVATE velmorastine_options velmorastine_core)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME keymap.MatchesTheKeyTable
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/docs/make_keymap.py
                 $<TARGET_FILE:keymap_data> --check)

# Benchmarks are built on request (make bench), never by the tests.
add_subdirectory(bench)
