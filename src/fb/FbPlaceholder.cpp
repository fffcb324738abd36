// Placeholder unit until the layer has its first real unit.
namespace qor { int fbLayerVersion() { return 1; } }
