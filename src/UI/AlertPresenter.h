#pragma once

#include "Platform/Scheduler.h"
#include "UI/AlertContent.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class AlertDialog;

// What the presenter needs from the application around it.
struct AlertPresenterHooks {
    // Runs right before each alert shows: lowers the folds and activates the application.
    std::function<void()> prepare;
    // True while a drag of ours is in progress; an alert then waits like it does for a menu.
    std::function<bool()> dragActive;
    // How long a waiting alert sleeps before looking again.
    std::chrono::milliseconds retryInterval { 100 };
    Scheduler scheduler = Scheduler::live();
};

// Shows informational alerts and questions one after another, each on a later pass of the
// main loop and only while no other modal dialog, menu or drag is active. It lives as a
// child of its owner: once the owner is gone, no queued alert shows and no reply runs.
class AlertPresenter : public QObject
{
    Q_OBJECT

public:
    AlertPresenter(AlertPresenterHooks hooks, QObject* owner);
    ~AlertPresenter() override;

    // Queues an alert with a single "OK" button; returns at once.
    void showMessage(const QString& title, const QString& detail);
    // Queues a question; `reply` later gets the 0-based index of the chosen button.
    void ask(const QString& title, const QString& detail, const QStringList& buttons, std::function<void(int)> reply);

    // The dialog on screen, if any.
    AlertDialog* currentDialog() const { return m_current; }

private:
    struct Pending {
        AlertContent content;
        std::function<void(int)> reply;
    };

    void enqueue(Pending pending);
    void showNext();
    bool blocked() const;

    AlertPresenterHooks m_hooks;
    QList<Pending> m_queue;
    QPointer<AlertDialog> m_current;
    TaskHandle m_retry;
    bool m_retrying = false;
};
