# The numbered demo script of the tables acquisition on a fresh demo company, after the tour
# and the journal acquisition that `make demo` runs before it.
add_test(NAME scenario_demo_tables
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/demo_tables.sh ${PROJECT_BINARY_DIR}
          ${PROJECT_SOURCE_DIR}/scripts/demo/2-tabelle.script ${CMAKE_CURRENT_SOURCE_DIR}/demo_tables.expected
          --registrations 200 --companies 1)
set_tests_properties(scenario_demo_tables PROPERTIES LABELS "scenario;golden" TIMEOUT 600
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
