/*
 * Installs a Qt message handler once, on the first call to SetDisplayLostHandler. That handler
 * passes every message on to the handler it replaced and then, on the broken-X11-connection
 * report, runs the handler set here.
 */
#include "qt/display_loss.h"

#include <QString>
#include <QtGlobal>

#include <mutex>

namespace qt {

namespace {

struct DisplayLoss {
    std::mutex mutex;
    std::function<void()> handler;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

DisplayLoss& TheDisplayLoss() {
    static DisplayLoss* loss = new DisplayLoss; // used by Qt's reports until the process ends
    return *loss;
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    DisplayLoss& loss = TheDisplayLoss();
    std::function<void()> handler;
    QtMessageHandler previous = nullptr;
    {
        // Copies are taken under the lock and called outside it, so a handler that itself calls
        // SetDisplayLostHandler does not deadlock on the mutex.
        std::lock_guard lock(loss.mutex);
        previous = loss.previous;
        if (message.startsWith(QStringLiteral("The X11 connection broke")))
            handler = loss.handler;
    }
    if (previous)
        previous(type, context, message);
    if (handler)
        handler();
}

} // namespace

void SetDisplayLostHandler(std::function<void()> handler) {
    DisplayLoss& loss = TheDisplayLoss();
    std::lock_guard lock(loss.mutex);
    loss.handler = std::move(handler);
    if (!loss.installed) {
        loss.previous = qInstallMessageHandler(&OnQtMessage);
        loss.installed = true;
    }
}

} // namespace qt
