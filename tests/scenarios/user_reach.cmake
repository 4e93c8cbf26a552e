# A scenario that must stop: the script clicks a button a user cannot see, brivalo-host
# refuses it and ends with exit code 2 after the transcript's ERROR line.
add_test(NAME scenario_user_reach
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run-scenario.sh ${PROJECT_BINARY_DIR}
          ${CMAKE_CURRENT_SOURCE_DIR}/user_reach.script ${CMAKE_CURRENT_SOURCE_DIR}/user_reach.expected
          --registrations 200 --companies 1)
set_tests_properties(scenario_user_reach PROPERTIES LABELS "scenario;golden" TIMEOUT 600
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRIVALO_SCENARIO_EXIT=2")
