#pragma once

#include "shell/messages.h"

#include <QString>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

namespace lamira {

// Runs one step of a window's handler that may fail (a database statement):
// the error's text is shown over `parent`, so that the handler can stop
// where it is and the window stays usable. An action without a value gives
// true when it ran through, false after an error; an action with a value
// gives that value, or nothing after an error.
template <typename Action> auto guarded(QWidget *parent, Action &&action)
{
    using Result = std::invoke_result_t<Action>;
    using Outcome = std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>>;
    try {
        if constexpr (std::is_void_v<Result>) {
            std::forward<Action>(action)();
            return Outcome(true);
        } else {
            return Outcome(std::forward<Action>(action)());
        }
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()), parent);
        return Outcome();
    }
}

} // namespace lamira
