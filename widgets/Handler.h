#pragma once

#include <exception>
#include <string>
#include <utility>

/// Shows message in the application's standard exception box.
void ShowHandlerException(const std::string& message);

/// Runs an event handler. An exception escaping it is shown in the
/// application's standard exception box with its own message, and the
/// program goes on. A template, so that guarding a draw-cell event, which
/// runs once per visible cell, costs no allocation.
template <typename Handler>
void RunHandler(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        ShowHandlerException(e.what());
    } catch (...) {
        ShowHandlerException("Unknown exception.");
    }
}
