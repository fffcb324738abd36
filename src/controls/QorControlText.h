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
// The name a clerk reads for a control on its form: the text of the label
// that is its buddy, else of the label before it in its row of the layout
// (the cell to its left, the label of its form row, the widget before it in
// a horizontal box), without the mnemonic's "&" and the closing ":"; empty
// when no label names it.
std::string ControlCaption(const QWidget* control);
