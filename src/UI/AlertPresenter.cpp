/*
 * Queues alerts and shows them one by one. Each new alert posts a showNext() to the event loop,
 * which does nothing while a dialog is open; each answer posts another, so the queue empties in
 * order. While something else blocks the way, a timer repeats the attempt.
 */
#include "UI/AlertPresenter.h"
#include "UI/AlertDialog.h"

#include <QApplication>

AlertPresenter::AlertPresenter(AlertPresenterHooks hooks, QObject* owner)
    : QObject(owner)
    , m_hooks(std::move(hooks))
{
}

AlertPresenter::~AlertPresenter()
{
    // The owner is going away: the open dialog goes with it and its reply is not called.
    if (m_current) {
        // Cut first, so nothing the dialog emits while it is deleted reaches this half-destroyed
        // object.
        m_current->disconnect(this);
        delete m_current;
    }
}

void AlertPresenter::showMessage(const QString& title, const QString& detail)
{
    enqueue({ AlertContent::message(title, detail), {} });
}

void AlertPresenter::ask(
    const QString& title, const QString& detail, const QStringList& buttons, std::function<void(int)> reply)
{
    enqueue({ AlertContent::question(title, detail, buttons), std::move(reply) });
}

void AlertPresenter::enqueue(Pending pending)
{
    m_queue.append(std::move(pending));
    QMetaObject::invokeMethod(this, &AlertPresenter::showNext, Qt::QueuedConnection);
}

bool AlertPresenter::blocked() const
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || (m_hooks.dragActive && m_hooks.dragActive());
}

void AlertPresenter::showNext()
{
    if (m_current || m_queue.isEmpty())
        return;
    if (blocked()) {
        // Two alerts queued during one drag both get here; the flag keeps them to a single timer.
        if (!m_retrying) {
            m_retrying = true;
            m_retry = m_hooks.scheduler.schedule(m_hooks.retryInterval, [this] {
                // Cleared first, so showNext() can set the timer again if the way is still
                // blocked.
                m_retrying = false;
                showNext();
            });
        }
        return;
    }
    Pending next = m_queue.takeFirst();
    if (m_hooks.prepare)
        m_hooks.prepare();
    m_current = new AlertDialog(std::move(next.content));
    connect(m_current, &AlertDialog::answered, this, [this, reply = std::move(next.reply)](int index) {
        // Not a plain delete, because the dialog is still emitting this signal.
        m_current->deleteLater();
        m_current = nullptr;
        // Posted before the reply runs, since this object may be gone after it.
        QMetaObject::invokeMethod(this, &AlertPresenter::showNext, Qt::QueuedConnection);
        // A copy, because the reply may end the owner and with it this connection.
        if (const auto call = reply)
            call(index);
    });
    m_current->show();
    m_current->raise();
    m_current->activateWindow();
}
