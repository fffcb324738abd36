#pragma once
// A window's control values as lines NAME=value, and back: the report
// filter windows keep saved filter screens this way. The key of a control
// is its objectName upper-cased.
#include "StringList.h"

class QWidget;

class TQorGetScreenContents {
public:
    // Adds one line per control, in child order.
    static void CollectScreenContents(qor::StringList& lines, QWidget* control);
};

class TQorSetScreenContents {
public:
    // Sets every control from its line (an absent key reads as empty).
    static void RestoreScreenContents(const qor::StringList& lines, QWidget* control);
};
