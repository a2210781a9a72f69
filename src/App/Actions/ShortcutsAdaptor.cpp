/*
 * Offers the fold list and the focus filter to a desktop's settings over the bus. Each slot wraps
 * its query or intent as work for runAdmitted, which checks the caller and lets ModelCalls reply
 * once the model is there. What the slots return is therefore not what the caller receives.
 */
#include "App/Actions/ShortcutsAdaptor.h"

#include "App/Actions/Intents.h"
#include "Platform/SingleInstance.h"

#include <QDBusMetaType>

QDBusArgument& operator<<(QDBusArgument& argument, const FoldEntity& entity)
{
    // Two strings in one structure, the (ss) of the introspection text. Reading and writing must
    // keep the same order, identifier first.
    argument.beginStructure();
    argument << entity.id << entity.name;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, FoldEntity& entity)
{
    argument.beginStructure();
    argument >> entity.id >> entity.name;
    argument.endStructure();
    return argument;
}

ShortcutsAdaptor::ShortcutsAdaptor(SingleInstance& instance, Scheduler scheduler)
    : QDBusAbstractAdaptor(&instance)
    , m_instance(instance)
    , m_calls(std::move(scheduler))
{
    // QtDBus can marshal a custom type only once it is registered, and the list needs its own
    // registration beside its element's.
    qDBusRegisterMetaType<FoldEntity>();
    qDBusRegisterMetaType<QList<FoldEntity>>();
}

void ShortcutsAdaptor::updateAppShortcutParameters()
{
    Q_EMIT FoldsChanged();
}

void ShortcutsAdaptor::runAdmitted(ModelCalls::Work work)
{
    if (ModelCalls::admit(m_instance))
        m_calls.run(m_instance.call(), std::move(work));
}

QList<FoldEntity> ShortcutsAdaptor::SuggestedFolds()
{
    runAdmitted([](AppModel& model) -> std::expected<QVariantList, BrimcoveIntentError> {
        return QVariantList { QVariant::fromValue(FoldQuery::suggestedEntities(model)) };
    });
    return {}; // the reply goes out through the call
}

QList<FoldEntity> ShortcutsAdaptor::Folds(const QStringList& ids)
{
    // The identifiers are copied into the work, which may run after the slot has returned.
    runAdmitted([ids](AppModel& model) -> std::expected<QVariantList, BrimcoveIntentError> {
        return QVariantList { QVariant::fromValue(FoldQuery::entities(model, ids)) };
    });
    return {};
}

void ShortcutsAdaptor::SetFocusHiding(bool hideDesktop)
{
    runAdmitted([hideDesktop](AppModel& model) -> std::expected<QVariantList, BrimcoveIntentError> {
        if (auto done = HideDesktopFocusFilter { hideDesktop }.perform(model); !done)
            return std::unexpected(done.error());
        return QVariantList {};
    });
}
