/*
 * Passes an exception's message to the current user interface to show.
 */
#include "platform/Handler.h"

#include "platform/Ui.h"

void ShowHandlerException(const std::string& message) { CurrentUi().ShowException(message); }
