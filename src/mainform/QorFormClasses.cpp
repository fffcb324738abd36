/*
 * Enters the two form base classes in the form registry and takes them out again under the same
 * names.
 */
#include "QorFormClasses.h"

#include "QorFormRegistry.h"
#include "QorSecondaryFrm.h"

void RegisterFormBaseClasses()
{
    RegisterFormClass(QorFormClassOf<TQORCustomForm>("TQORCustomForm"));
    RegisterFormClass(QorFormClassOf<TQorSecondaryForm>("TQorSecondaryForm"));
}

void UnregisterFormBaseClasses()
{
    UnregisterFormClass("TQORCustomForm");
    UnregisterFormClass("TQorSecondaryForm");
}
