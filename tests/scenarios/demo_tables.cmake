# The numbered demo script of the tables acquisition on a fresh demo company, after the tour
# and the journal acquisition that `make demo` runs before it.
brivalo_add_scenario(demo_tables ../../scripts/demo/2-tabelle.script demo_tables.expected
  --registrations 200 --companies 1)
set_property(TEST scenario_demo_tables APPEND PROPERTY ENVIRONMENT
  "BRIVALO_SCENARIO_BEFORE=${PROJECT_SOURCE_DIR}/scripts/demo/tour.script ${PROJECT_SOURCE_DIR}/scripts/demo/1-acquisizione.script")
