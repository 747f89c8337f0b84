#pragma once

#include <functional>

/// Runs an event handler. An exception escaping it is shown in the
/// application's standard exception box with its own message, and the
/// program goes on.
void RunHandler(const std::function<void()>& handler);
