# The acquisition window driven through brivalo-host on a fresh demo company.
add_test(NAME scenario_acquisition
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/acquisition.sh ${PROJECT_BINARY_DIR}
          ${CMAKE_CURRENT_SOURCE_DIR}/acquisition.script ${CMAKE_CURRENT_SOURCE_DIR}/acquisition.expected
          --registrations 2000 --companies 1)
set_tests_properties(scenario_acquisition PROPERTIES LABELS "scenario;golden" TIMEOUT 600
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
