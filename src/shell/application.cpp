#include "shell/application.h"

#include "shell/messages.h"
#include "shell/operationcancelled.h"
#include "shell/silentabort.h"

#include <algorithm>

#include <sys/resource.h>

namespace lamira {

void allowDeepPainting()
{
    constexpr rlim_t Wanted = rlim_t(256) * 1024 * 1024;
    rlimit stack{};
    if (getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY ||
        stack.rlim_cur >= Wanted)
        return;
    stack.rlim_cur = stack.rlim_max == RLIM_INFINITY ? Wanted : std::min(Wanted, stack.rlim_max);
    setrlimit(RLIMIT_STACK, &stack);
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    allowDeepPainting();
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleError(std::current_exception());
        return false;
    }
}

Application::ErrorHook Application::setErrorHook(ErrorHook hook)
{
    ErrorHook previous = std::move(m_errorHook);
    m_errorHook = std::move(hook);
    return previous;
}

void Application::handleError(std::exception_ptr error)
{
    if (m_errorHook) {
        try {
            m_errorHook();
        } catch (...) {
            // Finishing the progress window must not hide the first error.
        }
    }
    try {
        std::rethrow_exception(error);
    } catch (const OperationCancelled &) {
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        // The original system showed nothing here; a database failure the
        // user never hears of is worse than a message.
        showFailure(e);
    } catch (...) {
        showError(QStringLiteral("Неизвестная ошибка"));
    }
}

} // namespace lamira
