// A stand-in for a cash-drawer maker's driver library, built in several
// variants for the drawer tests: the handle it hands out, the result of the
// open, and which entry points it exports. Every call is appended to the
// file that QOR_DRAWER_STUB_LOG names (the test's fake device), so a test
// sees what reached the "drawer".
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void crDrawerStubLog(const char* what, long value)
{
    const char* path = std::getenv("QOR_DRAWER_STUB_LOG");
    if (!path) return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %ld\n", what, value);
        std::fclose(file);
    }
}

}  // namespace

extern "C" {

#if CR_STUB_HAS_GET
__attribute__((visibility("default"))) int32_t GetDrawerHandle(uint8_t device)
{
    crDrawerStubLog("get", device);
    return CR_STUB_HANDLE;
}
#endif

#if CR_STUB_HAS_OPEN
__attribute__((visibility("default"))) int32_t OpenDrawer(int32_t handle)
{
    crDrawerStubLog("open", handle);
    return CR_STUB_OPEN_RESULT;
}
#endif

#if CR_STUB_HAS_RELEASE
__attribute__((visibility("default"))) void ReleaseDrawerHandle()
{
    crDrawerStubLog("release", 0);
}
#endif
}
