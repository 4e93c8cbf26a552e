# The 2017 files of the demo as make demo writes them (the demo's default size): script 6
# (acquisition, checks and name tools of company D002) then script 7, which exports a
# period; the transcript of script 7 and the four files.
add_test(NAME scenario_spesometro_2017_files
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/spesometro_2017_files.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/scripts/demo
          ${CMAKE_CURRENT_SOURCE_DIR}/spesometro_2017_files.expected)
set_tests_properties(scenario_spesometro_2017_files PROPERTIES LABELS "scenario;golden" TIMEOUT 600
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
