# The demo's journal print: acquisition of 2024, then the journal grid printed to PDF.
add_test(NAME scenario_print_journal
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/print_journal.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/scripts/demo
          ${CMAKE_CURRENT_SOURCE_DIR}/print_journal.expected --registrations 200 --companies 1)
set_tests_properties(scenario_print_journal PROPERTIES LABELS "scenario;golden" TIMEOUT 600
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
