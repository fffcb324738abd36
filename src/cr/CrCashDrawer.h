#pragma once
// The workstation's cash drawer behind one operation, open. The factory
// reads the user options of section "CashDrawer" at every call, so a changed
// option takes effect at the next open. Until the driver-library drawer is
// built, every kind of drawer answers the open with the "not available"
// notice, as the drawers without a driver do.
#include <functional>
#include <memory>

class ICrCashDrawer {
public:
    virtual ~ICrCashDrawer() = default;
    // Raises an exception with a user text when the drawer cannot be opened.
    virtual void Open() = 0;
};

class TCrCashDrawerFactory {
public:
    using Maker = std::function<std::unique_ptr<ICrCashDrawer>()>;
    // The drawer the options describe; null for no drawer ("NONE" or a type
    // that is not one of the codes).
    static std::unique_ptr<ICrCashDrawer> CreateDrawer();
    // Replaces the program's factory (null: the program's own again).
    static void SetMaker(Maker maker);
};
