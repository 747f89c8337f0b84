/*
 * Passes the message to the current Ui, keeping Ui.h out of Handler.h.
 */
#include "widgets/Handler.h"

#include "widgets/Ui.h"

void ShowHandlerException(const std::string& message) { CurrentUi().ShowException(message); }
