# The 2024 customer and supplier list of a demo company through brivalo-host: its journal
# acquired, the year consolidated and its telematic file written (the numbered demo script).
add_test(NAME scenario_customer_supplier_list
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/customer_supplier_list.sh ${PROJECT_BINARY_DIR}
          ${PROJECT_SOURCE_DIR}/scripts/demo ${CMAKE_CURRENT_SOURCE_DIR}/customer_supplier_list.expected
          --registrations 2000 --companies 1)
set_tests_properties(scenario_customer_supplier_list PROPERTIES LABELS "scenario;golden" TIMEOUT 600
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
