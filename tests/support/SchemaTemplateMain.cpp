// Builds the suite database that the test executables copy for each fresh
// one (QOR_TEST_SCHEMA_TEMPLATE): CTest runs it once before the tests that
// need it, so the schema scripts run once a test run rather than once a
// test process. Usage: qor_schema_template <database file>
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include "QorWidgetHooks.h"
#include "SchemaTestDb.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: qor_schema_template <database file>\n";
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    InstallWidgetHooks();
    std::setlocale(LC_ALL, "C");
    const std::filesystem::path target = argv[1];
    // Built beside the target and renamed over it whole: a test never copies
    // a half-built or an open database.
    const std::filesystem::path building = target.string() + ".building";
    try {
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::remove(target);
        std::filesystem::remove(building);
        const int32_t revision = qortest::SchemaDatabase::Build(building.string());
        std::filesystem::rename(building, target);
        std::cout << "suite database at revision " << revision << ": " << target.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "the suite database failed: " << e.what() << "\n";
    }
    std::filesystem::remove(building);
    return 1;
}
