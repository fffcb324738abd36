#pragma once
// Registers the framework's form bases by class name ("TQORCustomForm",
// "TQorSecondaryForm"); the program calls it at start-up, and
// UnregisterFormBaseClasses at the end.
void RegisterFormBaseClasses();
void UnregisterFormBaseClasses();
