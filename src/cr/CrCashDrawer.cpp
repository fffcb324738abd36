#include "CrCashDrawer.h"

#include <string>

#include "CRUserOption.h"
#include "QorDebug.h"

namespace {

TCrCashDrawerFactory::Maker& crCashDrawerMaker()
{
    static TCrCashDrawerFactory::Maker maker;
    return maker;
}

class TCrUnavailableCashDrawer : public ICrCashDrawer {
public:
    explicit TCrUnavailableCashDrawer(std::string name) : name_(std::move(name)) {}
    void Open() override { ShowNotAvailable(name_); }

private:
    std::string name_;
};

}  // namespace

std::unique_ptr<ICrCashDrawer> TCrCashDrawerFactory::CreateDrawer()
{
    // The maker's result is returned as it is, without reading the user's drawer type.
    if (crCashDrawerMaker()) return crCashDrawerMaker()();
    switch (TCRUserOption::ReadCashDrawerType()) {
        case TCrCashDrawerType::cdtCom:
            return std::make_unique<TCrUnavailableCashDrawer>("Com Port Cash Drawer");
        case TCrCashDrawerType::cdtLpt:
            return std::make_unique<TCrUnavailableCashDrawer>("LPT Cash Drawer");
        case TCrCashDrawerType::cdtReceipt:
            return std::make_unique<TCrUnavailableCashDrawer>("Receipt Cash Drawer");
        case TCrCashDrawerType::cdtUsb:
            return std::make_unique<TCrUnavailableCashDrawer>("USB Cash Drawer");
        default:
            // Null stands for no drawer configured, so callers must test the result before calling
            // Open.
            return nullptr;
    }
}

void TCrCashDrawerFactory::SetMaker(Maker maker)
{
    crCashDrawerMaker() = std::move(maker);
}
