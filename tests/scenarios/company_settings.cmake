brivalo_add_scenario(company_settings company_settings.script company_settings.expected
  --registrations 200 --companies 1)
