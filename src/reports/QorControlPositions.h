#pragma once
// A record of where a window's controls stand, so that filter forms can
// move their frames about and find the original places again by name.
#include <memory>
#include <string>
#include <vector>

class QWidget;

struct TQorControlPosition {
    std::string Name;  // upper case
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

class TQorControlPositions {
public:
    // Forms, frames, page controls, tab sheets, panels and group boxes are
    // recorded and then their children; any other control alone. Every call
    // adds entries, also for a control recorded before.
    void CaptureLayout(QWidget* control);
    int Count() const { return static_cast<int>(items_.size()); }
    // Null outside 0 .. Count() - 1.
    const TQorControlPosition* PositionAt(int index) const;
    // The first entry of the name (upper-cased and trimmed); raises
    // "Control Position <name> not found".
    const TQorControlPosition& PositionByName(const std::string& name) const;

private:
    std::vector<std::unique_ptr<TQorControlPosition>> items_;
};
