/*
 * Keeps the two hooks and a nesting count in one process-wide record, which every bracket object
 * raises on construction and lowers on destruction.
 */
#include "QorModalBracket.h"

#include <utility>

namespace {

struct ModalBracketHooks {
    std::function<void()> before;
    std::function<void()> after;
    int depth = 0;
};

ModalBracketHooks& modalBracketHooks()
{
    static ModalBracketHooks hooks;
    return hooks;
}

}  // namespace

void SetModalDialogBracket(std::function<void()> before, std::function<void()> after)
{
    modalBracketHooks().before = std::move(before);
    modalBracketHooks().after = std::move(after);
}

TQorModalDialogBracket::TQorModalDialogBracket()
{
    ModalBracketHooks& hooks = modalBracketHooks();
    // The count goes from 0 to 1 only for the outermost dialog; a nested one takes it to 2 and
    // calls nothing.
    if (hooks.depth++ == 0 && hooks.before) hooks.before();
}

TQorModalDialogBracket::~TQorModalDialogBracket()
{
    ModalBracketHooks& hooks = modalBracketHooks();
    if (--hooks.depth == 0 && hooks.after) hooks.after();
}
