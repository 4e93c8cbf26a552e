brivalo_add_scenario(browse_windows browse_windows.script browse_windows.expected
  --registrations 200 --companies 1)
