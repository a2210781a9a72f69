/*
 * Keeps bus calls open until the model can serve them. The run method marks the reply as delayed,
 * files the call under a fresh number and starts a wait; the wait's callback does the work and
 * hands the result to answer, which takes the call off the list and sends the reply. Because a
 * call is answered only while it is on that list, it gets one reply.
 */
#include "App/Actions/ModelCalls.h"

#include "App/Actions/ModelWait.h"
#include "Platform/SingleInstance.h"

ModelCalls::ModelCalls(Scheduler scheduler)
    : m_scheduler(std::move(scheduler))
{
}

ModelCalls::~ModelCalls()
{
    // The wait is cancelled before the error goes out, as its callback holds a pointer to this
    // object.
    for (auto& [id, waiting] : m_waiting) {
        waiting.wait.cancel();
        waiting.bus.send(waiting.call.createErrorReply(cancelledName, cancelledMessage));
    }
}

void ModelCalls::run(const QDBusContext& context, Work work)
{
    context.setDelayedReply(true);
    const QDBusMessage call = context.message();
    const std::uint64_t id = m_next++;
    // Filed before the wait starts: a published model runs the callback inside sharedModel, and
    // answer sends nothing for a number it cannot find.
    m_waiting.emplace(id, Waiting { call, context.connection(), {} });
    TaskHandle wait = ModelWait::sharedModel(
        m_scheduler, [this, id, call, work = std::move(work)](std::expected<AppModel*, BrimcoveIntentError> model) {
            const auto result = model ? work(**model) : std::unexpected(model.error());
            answer(id,
                result ? call.createReply(*result)
                       : call.createErrorReply(errorName(result.error()), intentErrorMessage(result.error())));
        });
    // A published model answered at once, and the call is gone already.
    if (const auto waiting = m_waiting.find(id); waiting != m_waiting.end())
        waiting->second.wait = std::move(wait);
}

bool ModelCalls::admit(SingleInstance& instance)
{
    const QDBusContext& context = instance.call();
    if (instance.admits(context.message()))
        return true;
    context.sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the same user may drive Brimcove."));
    return false;
}

void ModelCalls::answer(std::uint64_t id, const QDBusMessage& reply)
{
    const auto waiting = m_waiting.find(id);
    if (waiting == m_waiting.end())
        return;
    // Copied out, because the erase destroys the entry that holds the connection.
    const QDBusConnection bus = waiting->second.bus;
    // Dropped before sending: the reply may lead the caller straight back into this object.
    m_waiting.erase(waiting);
    bus.send(reply);
}

QString ModelCalls::errorName(BrimcoveIntentError error)
{
    switch (error) {
    case BrimcoveIntentError::notReady:
        return QStringLiteral("global.vantro.brimcove.Error.NotReady");
    case BrimcoveIntentError::noFolds:
        return QStringLiteral("global.vantro.brimcove.Error.NoFolds");
    case BrimcoveIntentError::foldsHidden:
        return QStringLiteral("global.vantro.brimcove.Error.FoldsHidden");
    case BrimcoveIntentError::foldGone:
        return QStringLiteral("global.vantro.brimcove.Error.FoldGone");
    }
    return {};
}
