#pragma once
// What the page wizards share: a page control whose tabs are hidden, a
// button that follows an action, and the button states of a page.
#include <QString>

class QAbstractButton;
class QAction;
class QObject;
class QPushButton;
class QTabWidget;
class QWidget;

// A new action of the form, named as its handlers and bindings know it.
QAction* NewNamedAction(QObject* owner, const char* name, const QString& caption);
// Puts the content (built in a form's own .ui) into the page, filling it.
void PlaceInWizardPage(QWidget* content, QWidget* page);
// Appends a page with its object name and caption to the page control.
QWidget* AddWizardPage(QTabWidget* pages, const QString& objectName, const QString& caption);
// The button runs the action when clicked and is enabled with it.
void LinkButtonToAction(QAbstractButton* button, QAction* action);
// Hides the page tabs of the page control (its pages are switched by code).
void HideWizardTabs(QTabWidget* pages);
// The caption of a page (its tab text); empty for none.
QString WizardPageCaption(const QTabWidget* pages, const QWidget* page);
// Back and Next enabled, Next the default button, Finish disabled; on the
// first page Back is disabled; on the last page Next is disabled and not
// default, and Finish is the enabled default.
void SetWizardButtonStates(const QTabWidget* pages, QAction* back, QAction* next, QPushButton* nextButton,
                           QPushButton* finishButton);
// The wizard's caption by caption mode: 1 the active page's caption, 2 the
// wizard caption + " - " + the page caption, anything else the wizard caption.
QString WizardCaptionFor(int captionMode, const QString& wizardCaption, const QTabWidget* pages);
// Keeps the focus off the page control and its pages: moves it to the
// first focusable control of the active page (after a window activation).
void KeepWizardFocusOnPage(QTabWidget* pages);
