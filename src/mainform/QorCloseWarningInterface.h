#pragma once
// Asked of a docked window before the main window closes it: false, with the
// message to show, while the window holds unsaved work.
#include <string>

class IQorCloseWarning {
public:
    virtual ~IQorCloseWarning() = default;
    virtual bool MayClose(std::string& message) = 0;
};
