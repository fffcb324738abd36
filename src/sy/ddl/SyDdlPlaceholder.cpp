namespace qor { int syDdlLayerVersion() { return 1; } }
