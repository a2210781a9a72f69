#pragma once

#include "MenuBar/StatusPanelContent.h"
#include "Update/BundleInfo.h"

#include <QObject>

#include <functional>

class AppModel;
class UpdateChecker;

// The tray panel's view model: the content the panel shows, derived from facts read afresh
// at every update(), announced only when it differs. Main thread only.
class StatusPanelModel : public QObject
{
    Q_OBJECT

public:
    using Reader = std::function<StatusPanelFacts()>;

    explicit StatusPanelModel(Reader read, QObject* parent = nullptr);

    // Reads the application model, its settings, the updater (none when there is none) and the
    // bundle, and updates whenever one of the values read announces a change.
    static StatusPanelModel* watching(AppModel& model, UpdateChecker* updates, BundleInfo bundle, QObject* parent);
    static StatusPanelFacts factsOf(AppModel& model, const UpdateChecker* updates, const BundleInfo& bundle);

    const StatusPanelContent& content() const { return m_content; }
    // Derives the content again; announces changed() when it differs.
    void update();

Q_SIGNALS:
    void changed();

private:
    Reader m_read;
    StatusPanelContent m_content;
};
