namespace qor { int ddlLayerVersion() { return 1; } }
