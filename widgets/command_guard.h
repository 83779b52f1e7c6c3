#pragma once

#include <functional>
#include <utility>

// Runs one user action. An error that ends it (a UserError with its Polish message, any
// other exception with what it says) is shown in a Polish error box and goes no further,
// so no exception ever leaves a Qt slot: the action ends there, what it had done stays
// done, and the window stays usable.
void RunGuarded(const std::function<void()> &command);

// The action wrapped for a signal connection: connect(button, &QToolButton::clicked,
// this, Guarded([this] { btnDrukujClick(); })).
template <typename Command> auto Guarded(Command command)
{
    return [command = std::move(command)] { RunGuarded(command); };
}
