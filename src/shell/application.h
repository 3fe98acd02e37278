#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace lamira {

// Qt paints the children of a widget by recursing once per child that needs
// painting, and a map of tens of thousands of small parts has as many
// panels: more than the 8 MB stack a Linux main thread gets by default. This
// raises the soft limit of the stack, into which the main thread grows, to
// 256 MB where the hard limit allows; the Application does it when it is
// made, other QApplication programs call it first.
void allowDeepPainting();

// The program's QApplication. An exception that escapes an event handler
// ends that handler and arrives here: the hook (the progress window's, which
// finishes a running operation and enables the other windows again) runs
// first, then the error's text is shown, except for a cancelled operation
// (OperationCancelled) and the silent abort (SilentAbort), which show nothing.
//
// Qt's own frames between notify() and the handler are unwound without
// their clean-up, so such an error may leak the event being delivered; a
// small price for a failure that would otherwise end the program.
class Application final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    using ErrorHook = std::function<void()>;

    Application(int &argc, char **argv);

    // The running Application, or null when the process uses another class.
    static Application *instance();

    bool notify(QObject *receiver, QEvent *event) override;

    // Handles an error as notify() does; for errors caught elsewhere.
    void handleError(std::exception_ptr error);

    // Installs the hook run before an error is shown and returns the one it
    // replaces, which the new hook should call in turn.
    ErrorHook setErrorHook(ErrorHook hook);

private:
    ErrorHook m_errorHook;
};

} // namespace lamira
