#pragma once

#include "Actions/BrimcoveIntentError.h"
#include "Platform/Scheduler.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantList>

#include <cstdint>
#include <expected>
#include <functional>
#include <map>

class AppModel;
class QDBusContext;
class SingleInstance;

// The bus calls of other programs that need the model. Each call's reply waits for the model
// (ModelWait) and then for its work; a call still waiting when this goes away, as the program
// quits, is answered with an error rather than left without a reply.
class ModelCalls
{
public:
    // A call's work once the model is there: the reply's arguments, or why it failed.
    using Work = std::function<std::expected<QVariantList, BrimcoveIntentError>(AppModel& model)>;

    explicit ModelCalls(Scheduler scheduler);
    ~ModelCalls();
    ModelCalls(const ModelCalls&) = delete;
    ModelCalls& operator=(const ModelCalls&) = delete;

    // Delays the reply to the call being delivered and answers it once `work` is done: at once
    // when the model is published.
    void run(const QDBusContext& call, Work work);

    // Whether the caller of the call `instance` is delivering runs as our user; else answers it
    // AccessDenied.
    static bool admit(SingleInstance& instance);

    // The bus error of each failure, carrying its message.
    static QString errorName(BrimcoveIntentError error);
    static inline const QString cancelledName = QStringLiteral("global.vantro.brimcove.Error.Cancelled");
    static inline const QString cancelledMessage = QStringLiteral("Brimcove quit before it could do this.");

private:
    struct Waiting {
        QDBusMessage call;
        QDBusConnection bus;
        TaskHandle wait;
    };
    void answer(std::uint64_t id, const QDBusMessage& reply);

    Scheduler m_scheduler;
    std::map<std::uint64_t, Waiting> m_waiting;
    std::uint64_t m_next = 0;
};
