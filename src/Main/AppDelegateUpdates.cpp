// The delegate's update commands: a check the user asked for, with its offer, and an install.
#include "Main/AppDelegate.h"

#include "UI/AlertDialog.h"

void AppDelegate::afterUpdater(const std::function<void(UpdateChecker&)>& start, std::function<void()> then)
{
    // A second check or install while one runs returns at once, leaving the first one's state.
    if (m_updates->busy()) {
        start(*m_updates);
        then();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto ran = std::make_shared<bool>(false);
    *connection = connect(m_updates, &UpdateChecker::finished, this, [connection, ran, then] {
        QObject::disconnect(*connection);
        *ran = true;
        then();
    });
    start(*m_updates);
    // Nothing started (no version on offer to install): it is over already.
    if (!*ran && !m_updates->busy()) {
        QObject::disconnect(*connection);
        then();
    }
}

void AppDelegate::checkForUpdates()
{
    if (!m_updates)
        return;
    afterUpdater([](UpdateChecker& updates) { updates.check(true); },
        [self = QPointer<AppDelegate>(this)] {
            if (!self || !self->m_updates)
                return;
            if (const auto& offered = self->m_updates->available())
                self->offerUpdate(*offered);
            else if (const auto& message = self->m_updates->message())
                self->showMessage(QStringLiteral("Check for Updates"), *message);
        });
}

void AppDelegate::offerUpdate(const UpdateManifest& manifest)
{
    const QString detail = manifest.notes.value_or(
        QStringLiteral("You have Brimcove ") + UpdateChecker::currentVersion() + QLatin1Char('.'));
    auto* offer = new AlertDialog(
        AlertContent::question(QStringLiteral("Brimcove ") + manifest.version + QStringLiteral(" Is Available"), detail,
            { QStringLiteral("Install and Relaunch"), QStringLiteral("Later") }));
    offer->setAttribute(Qt::WA_DeleteOnClose);
    m_updateOffer = offer;
    connect(offer, &AlertDialog::answered, this, [this](int answer) {
        // What the install comes to shows in the updater's message, in the panel and the settings.
        if (answer == 0 && m_updates)
            m_updates->install();
    });
    openAtOnce(offer);
}

void AppDelegate::installUpdate()
{
    if (!m_updates)
        return;
    afterUpdater([](UpdateChecker& updates) { updates.install(); },
        [self = QPointer<AppDelegate>(this)] {
            if (self && self->m_updates)
                if (const auto& message = self->m_updates->message())
                    self->showMessage(QStringLiteral("Update Not Installed"), *message);
        });
}
