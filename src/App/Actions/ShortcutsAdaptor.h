#pragma once

#include "Actions/FoldEntity.h"
#include "App/Actions/ModelCalls.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QList>
#include <QStringList>

class SingleInstance;

QDBusArgument& operator<<(QDBusArgument& argument, const FoldEntity& entity);
const QDBusArgument& operator>>(const QDBusArgument& argument, FoldEntity& entity);

// What a desktop's shortcut or focus settings ask of Brimcove beside the actions, on the object of
// the single-instance guard: the folds to offer and to resolve stored identifiers against, the
// focus filter, and a signal whenever the list of fold identifiers changed. Only callers running
// as our user are answered.
class ShortcutsAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "global.vantro.brimcove.Shortcuts")
    // Written out for the help texts; the focus texts are those of HideDesktopFocusTexts.
    Q_CLASSINFO("D-Bus Introspection",
        "  <interface name=\"global.vantro.brimcove.Shortcuts\">\n"
        "    <method name=\"SuggestedFolds\">\n"
        "      <annotation name=\"org.gtk.GDBus.DocString\" value=\"Every fold and portal as (ID, name), in "
        "Brimcove's order.\"/>\n"
        "      <arg name=\"folds\" type=\"a(ss)\" direction=\"out\"/>\n"
        "      <annotation name=\"org.qtproject.QtDBus.QtTypeName.Out0\" value=\"QList&lt;FoldEntity&gt;\"/>\n"
        "    </method>\n"
        "    <method name=\"Folds\">\n"
        "      <annotation name=\"org.gtk.GDBus.DocString\" value=\"The folds and portals among the IDs given, as "
        "(ID, name), in Brimcove's order; IDs of no fold are left out.\"/>\n"
        "      <arg name=\"ids\" type=\"as\" direction=\"in\"/>\n"
        "      <arg name=\"folds\" type=\"a(ss)\" direction=\"out\"/>\n"
        "      <annotation name=\"org.qtproject.QtDBus.QtTypeName.Out0\" value=\"QList&lt;FoldEntity&gt;\"/>\n"
        "    </method>\n"
        "    <method name=\"SetFocusHiding\">\n"
        "      <annotation name=\"org.gtk.GDBus.DocString\" value=\"Hide Desktop, for a focus mode. true: Hide "
        "desktop icons and folds. false: Leave the desktop as it is.\"/>\n"
        "      <arg name=\"hideDesktop\" type=\"b\" direction=\"in\"/>\n"
        "    </method>\n"
        "    <signal name=\"FoldsChanged\">\n"
        "      <annotation name=\"org.gtk.GDBus.DocString\" value=\"The folds or their order changed.\"/>\n"
        "    </signal>\n"
        "  </interface>\n")

public:
    static inline const QString interfaceName = QStringLiteral("global.vantro.brimcove.Shortcuts");

    // Made before `instance` claims the bus name, whose object it is then published on.
    ShortcutsAdaptor(SingleInstance& instance, Scheduler scheduler);

    // The list of fold identifiers changed: tells listeners to read the folds again.
    void updateAppShortcutParameters();

public Q_SLOTS:
    QList<FoldEntity> SuggestedFolds();
    QList<FoldEntity> Folds(const QStringList& ids);
    void SetFocusHiding(bool hideDesktop);

Q_SIGNALS:
    void FoldsChanged();

private:
    // Answers the call once the model is there, when its caller may call.
    void runAdmitted(ModelCalls::Work work);

    SingleInstance& m_instance;
    ModelCalls m_calls;
};
