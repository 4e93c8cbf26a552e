# The 2017 communication's demo script (selection, data check and name tools of company
# D002) through brivalo-host on a fresh demo installation.
brivalo_add_scenario(spesometro_2017 ../../scripts/demo/6-spesometro2017.script spesometro_2017.expected
  --registrations 800 --companies 2)
