#pragma once
// The text a user sees in a text control, as program text (Windows-1252):
// the binding and the controls' own rules speak 8-bit text, the widgets Qt
// strings.
#include <string>
#include <string_view>

class QWidget;

// The text of a line edit, an editable or plain combo box (its current
// text), a label, a push button or a plain-text editor; empty for any other
// widget and for none.
std::string ControlText(const QWidget* control);
// Sets that text; false when the widget holds no text of its own.
bool SetControlText(QWidget* control, std::string_view text);
