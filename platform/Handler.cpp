#include "platform/Handler.h"

#include "platform/Ui.h"

#include <exception>
#include <string>

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        CurrentUi().ShowException(e.what());
    } catch (...) {
        CurrentUi().ShowException("Unknown exception.");
    }
}
