# The 2017 communication's demo script (selection, data check and name tools of company
# D002) through brivalo-host on a fresh demo installation.
add_test(NAME scenario_spesometro_2017
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/spesometro_2017.sh ${PROJECT_BINARY_DIR}
          ${PROJECT_SOURCE_DIR}/scripts/demo/6-spesometro2017.script
          ${CMAKE_CURRENT_SOURCE_DIR}/spesometro_2017.expected --registrations 800 --companies 2)
set_tests_properties(scenario_spesometro_2017 PROPERTIES LABELS "scenario;golden" TIMEOUT 600
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
