#include "BusFixture.h"

#include "Actions/ShortcutCatalogue.h"
#include "App/Actions/ModelCalls.h"
#include "Platform/InputTime.h"
#include "Support/EventLoopWait.h"

#include <QDBusArgument>
#include <QDBusMetaType>

#include <vector>

namespace
{

const QString application = ApplicationAdaptor::interfaceName;
const QString ours = ShortcutsAdaptor::interfaceName;

// Builds the text outcome() gives for one of the program's own errors: the name goes behind the
// common prefix, and the message comes from the same function the program offers for it, so a
// reworded message needs no change here.
QString error(const char* name, BrimcoveIntentError error)
{
    return QStringLiteral("global.vantro.brimcove.Error.") + QLatin1String(name) + QStringLiteral(": ")
        + intentErrorMessage(error);
}

// The counterpart for standard D-Bus errors, whose names come from Qt; their messages are written
// out in the tests.
QString busError(QDBusError::ErrorType type, const QString& message)
{
    return QDBusError::errorString(type) + QStringLiteral(": ") + message;
}

// An error reply, or one without exactly one argument, yields an empty list, so a test that
// expects entries fails on it instead of reading a missing argument.
QList<FoldEntity> entitiesOf(const QDBusMessage& reply)
{
    QList<FoldEntity> entities;
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1)
        reply.arguments().first().value<QDBusArgument>() >> entities;
    return entities;
}

class ActionBusTest : public BusFixture
{
protected:
    void SetUp() override
    {
        BusFixture::SetUp();
        // A skip in the base class returns only from the base SetUp(), so this one has to stop by
        // itself before it uses a service that was not started.
        if (IsSkipped())
            return;
        // Work and Notes become the two folds; Shelf lies outside the desktop and serves as the
        // target of the portal.
        tree().build(QStringLiteral(R"(
            Desktop/Brimcove/Work/a.txt
            Desktop/Brimcove/Notes/
            Shelf/s.txt
        )"));
        // A fatal failure inside serve() would leave only serve(); the wrapper ends SetUp() as
        // well.
        ASSERT_NO_FATAL_FAILURE(serve());
    }

    // A published model with its recording hooks, the two folds and, when asked, the portal.
    AppModel& ready(bool withPortal = false)
    {
        // The hooks below are set on the model this call leaves in `model`, so it has to come
        // first.
        publishedModel();
        model->willHideFolds = [] {};
        // Stores the input time in force during the call, which lets a test see whether the
        // launcher's timestamp arrived.
        model->showTidyPreview = [this] { tidyTimes.append(InputTime::current()); };
        model->focusFold = [this](const QString& id) { focused.append(id); };
        if (withPortal) {
            EXPECT_TRUE(model->addPortal(url(home() + QStringLiteral("/Shelf"))).has_value());
        }
        return *model;
    }
    // Portals follow the ordinary folds in the model's order, so the last identifier is the
    // portal's. Valid only after ready(true) or another addPortal().
    QString portalId() const { return foldIds().last(); }

    QList<std::uint32_t> tidyTimes;
    QStringList focused;
};

// Runs each action from a state where its effect, or the lack of one, can be seen, and expects a
// successful reply in every case.
TEST_F(ActionBusTest, EachActionRunsItsCommand)
{
    // `before` runs once the model is ready and sets the starting state; `check` runs after the
    // reply and looks at the effect.
    struct Case {
        const char* name;
        QString action;
        QVariantList parameter;
        QVariantMap platformData;
        std::function<void()> before;
        std::function<void()> check;
    };
    // The digits after _TIME in a startup identifier are the timestamp of the launch, so the tidy
    // case expects 9876; without an identifier it expects 0.
    const QVariantMap startup { { QStringLiteral("desktop-startup-id"), QStringLiteral("launcher-42-x_TIME9876") } };
    // icons.value is true while the icons are hidden and empty while the setting is absent. The
    // hide, show and toggle cases start from a value other than the one they expect, so an action
    // that did nothing would fail them.
    const std::vector<Case> cases {
        { "hide", "hide-desktop-icons", {}, {}, [&] { icons.value = false; }, [&] { EXPECT_EQ(icons.value, true); } },
        { "show", "show-desktop-icons", {}, {}, [&] { icons.value = true; }, [&] { EXPECT_EQ(icons.value, false); } },
        { "toggle while the setting is absent hides", "toggle-desktop-icons", {}, {}, [&] { icons.value.reset(); },
            [&] { EXPECT_EQ(icons.value, true); } },
        { "toggle while hidden shows", "toggle-desktop-icons", {}, {}, [&] { icons.value = true; },
            [&] { EXPECT_EQ(icons.value, false); } },
        { "bring forward", "bring-folds-forward", {}, {}, [] {}, [&] { EXPECT_TRUE(model->foldsRaised()); } },
        { "bring forward under a modal window of ours succeeds without raising", "bring-folds-forward", {}, {},
            [&] { modalWindowUp = true; }, [&] { EXPECT_FALSE(model->foldsRaised()); } },
        { "send back", "send-folds-back", {}, {}, [&] { model->raiseFolds(); },
            [&] { EXPECT_FALSE(model->foldsRaised()); } },
        { "send back while not raised changes nothing", "send-folds-back", {}, {}, [] {},
            [&] { EXPECT_FALSE(model->foldsRaised()); } },
        { "tidy opens the preview as of the launcher's click", "tidy-desktop", {}, startup, [] {},
            [&] { EXPECT_EQ(tidyTimes, QList<std::uint32_t> { 9876 }); } },
        { "tidy without a startup identifier", "tidy-desktop", {}, {}, [] {},
            [&] { EXPECT_EQ(tidyTimes, QList<std::uint32_t> { 0 }); } },
        { "open", "open-fold", { QStringLiteral("Work") }, {}, [] {},
            [&] { EXPECT_EQ(focused, QStringList { QStringLiteral("Work") }); } },
        { "open while hidden but raised", "open-fold", { QStringLiteral("Notes") }, {},
            [&] {
                // Hidden folds alone would make open-fold fail with FoldsHidden, as the next test
                // shows; raising them makes it succeed.
                model->toggleFoldsHidden();
                model->raiseFolds();
            },
            [&] { EXPECT_EQ(focused, QStringList { QStringLiteral("Notes") }); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so leftovers are cleared before ready(): a
        // modal window still marked as up would keep the folds of a later case from rising.
        // c.before() follows ready() because some cases act on the model.
        modalWindowUp = false;
        ASSERT_TRUE(domain->remove(QStringLiteral("iconVisibility.priorValue"))); // what an earlier case hid
        tidyTimes.clear();
        focused.clear();
        ready();
        c.before();
        EXPECT_EQ(outcome(action(c.action, c.parameter, c.platformData)), QString());
        c.check();
    }
}

// Checks the error name and message of each refusal, and that no refused call focuses a fold.
TEST_F(ActionBusTest, FailuresAreNamedErrorsWithTheirMessages)
{
    struct Case {
        const char* name;
        QString action;
        QVariantList parameter;
        std::function<QVariantList()> before; // gives the parameter when the case needs the model for it
        QString error;
    };
    // Used with a missing fold and with an existing one, which settles the order of the checks: a
    // missing fold is reported as FoldGone even while the folds are hidden.
    const auto hidden = [&] {
        model->toggleFoldsHidden();
        return QVariantList {};
    };
    const std::vector<Case> cases {
        { "bring forward without folds", "bring-folds-forward", {},
            [&] {
                // Deleting the parent folder takes both folds away on disk; refresh() makes the
                // model notice before the action is sent.
                QDir(desktop() + QStringLiteral("/Brimcove")).removeRecursively();
                model->refresh();
                return QVariantList {};
            },
            error("NoFolds", BrimcoveIntentError::noFolds) },
        { "a fold that is gone, also while hidden", "open-fold", { QStringLiteral("Gone") }, hidden,
            error("FoldGone", BrimcoveIntentError::foldGone) },
        { "a fold while the folds are hidden", "open-fold", { QStringLiteral("Work") }, hidden,
            error("FoldsHidden", BrimcoveIntentError::foldsHidden) },
        { "a path is no fold", "open-fold", { desktop() + QStringLiteral("/Brimcove/Work") }, {},
            error("FoldGone", BrimcoveIntentError::foldGone) },
        { "an unknown action", "delete-everything", {}, {},
            busError(QDBusError::InvalidArgs, QStringLiteral("Brimcove has no action named “delete-everything”.")) },
        { "open-fold without its parameter", "open-fold", {}, {},
            busError(QDBusError::InvalidArgs, QStringLiteral("open-fold takes one string: the fold's ID.")) },
        { "open-fold with a number", "open-fold", { 7 }, {},
            busError(QDBusError::InvalidArgs, QStringLiteral("open-fold takes one string: the fold's ID.")) },
        { "open-fold with two", "open-fold", { QStringLiteral("Work"), QStringLiteral("Notes") }, {},
            busError(QDBusError::InvalidArgs, QStringLiteral("open-fold takes one string: the fold's ID.")) },
        { "a parameter where none is taken", "toggle-desktop-icons", { true }, {},
            busError(QDBusError::InvalidArgs, QStringLiteral("toggle-desktop-icons takes no parameter.")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the Work folder that the first case deletes, before the model for the next
        // case is made ready.
        tree().folder(QStringLiteral("Desktop/Brimcove/Work"));
        ready();
        if (c.before)
            c.before();
        EXPECT_EQ(outcome(action(c.action, c.parameter)), c.error);
        EXPECT_TRUE(focused.isEmpty());
    }
    // Open belongs to the same standard interface as ActivateAction, but is answered with
    // NotSupported whatever files it is given.
    EXPECT_EQ(outcome(call(application, QStringLiteral("Open"),
                  { QStringList { QStringLiteral("file:///etc") }, QVariantMap() })),
        busError(QDBusError::NotSupported, QStringLiteral("Brimcove opens no files.")));
}

// The identifier is read before the rename and used after it, so the test fails if opening went by
// the displayed name.
TEST_F(ActionBusTest, OpenFoldFindsARenamedPortalByItsIdentifier)
{
    ready(true);
    const QString id = portalId();
    model->renameFold(*fold(id), QStringLiteral("Attic"));
    ASSERT_EQ(fold(id)->name, QStringLiteral("Attic"));
    EXPECT_EQ(outcome(action(QStringLiteral("open-fold"), { id })), QString());
    EXPECT_EQ(focused, QStringList { id });
}

// Follows one waiting call up to the last millisecond of its limit and just past it.
TEST_F(ActionBusTest, WithoutAModelTheCallWaitsFiveSecondsThenIsNotReady)
{
    makeModel(); // built, but never published
    icons.value = false;
    // send() hands back a pending call instead of waiting for the reply, so the test can move the
    // clock while the call is open.
    QDBusPendingCall pending = send(application, QStringLiteral("ActivateAction"),
        { QStringLiteral("hide-desktop-icons"), QVariantList(), QVariantMap() });
    // Meanwhile the program goes on: a second start is answered at once.
    EXPECT_EQ(outcome(call(application, QStringLiteral("Activate"), { QVariantMap() })), QString());
    EXPECT_EQ(panelRequests, 1);

    // 4999 ms is one short of fifty waits of 100 ms. The runFor() after it gives an early answer
    // time to arrive and does not count towards the limit, or 4999 plus 100 would already have
    // passed it.
    advance(std::chrono::milliseconds(4999));
    runFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(pending.isFinished()) << "answered before the fiftieth check and its sleep";
    advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(runUntil([&] { return pending.isFinished(); }));
    EXPECT_EQ(outcome(pending.reply()), error("NotReady", BrimcoveIntentError::notReady));
    // The call that ran out of time must not have hidden the icons either.
    EXPECT_EQ(icons.value, false);
}

// Two calls on different interfaces wait for the same model, and both must be answered once it is
// published.
TEST_F(ActionBusTest, AModelPublishedAfterOneSecondRunsTheWaitingCalls)
{
    makeModel();
    icons.value = false;
    QDBusPendingCall hide = send(application, QStringLiteral("ActivateAction"),
        { QStringLiteral("hide-desktop-icons"), QVariantList(), QVariantMap() });
    QDBusPendingCall folds = send(ours, QStringLiteral("SuggestedFolds"), {});
    // Lets both calls reach the service and start waiting before the clock moves.
    runFor(std::chrono::milliseconds(100));
    advance(std::chrono::milliseconds(900));
    EXPECT_FALSE(hide.isFinished());
    // Published at 900 ms, between two checks; the next 100 ms bring the clock to the check at one
    // second, which finds the model.
    AppModel::setShared(model.get());
    advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(runUntil([&] { return hide.isFinished() && folds.isFinished(); }));
    EXPECT_EQ(outcome(hide.reply()), QString());
    EXPECT_EQ(icons.value, true);
    EXPECT_EQ(entitiesOf(folds.reply()).size(), 2);
}

// No model is made here, so the call is still waiting when the service stops. It must end with the
// cancellation error and not leave the client hanging.
TEST_F(ActionBusTest, ACallStillWaitingWhenTheProgramQuitsIsAnsweredWithAnError)
{
    QDBusPendingCall pending = send(ours, QStringLiteral("SetFocusHiding"), { true });
    runFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(pending.isFinished());
    stopServing();
    ASSERT_TRUE(runUntil([&] { return pending.isFinished(); }));
    EXPECT_EQ(
        outcome(pending.reply()), ModelCalls::cancelledName + QStringLiteral(": ") + ModelCalls::cancelledMessage);
}

// Covers both queries: SuggestedFolds lists everything, Folds picks out the identifiers it is
// given.
TEST_F(ActionBusTest, TheFoldQueryKeepsTheModelsOrderAndDropsUnknownIdentifiers)
{
    publishedModel();
    EXPECT_EQ(entitiesOf(call(ours, QStringLiteral("SuggestedFolds"))),
        QList<FoldEntity>({ { "Notes", "Notes" }, { "Work", "Work" } }));
    ASSERT_TRUE(model->addPortal(url(home() + QStringLiteral("/Shelf"))).has_value());
    const QString portal = portalId();
    const QList<FoldEntity> all { { "Notes", "Notes" }, { "Work", "Work" }, { portal, "Shelf" } };
    EXPECT_EQ(entitiesOf(call(ours, QStringLiteral("SuggestedFolds"))), all);

    // The first case asks in reverse and still gets the model's order. In the second, Work is
    // named twice but returned once, while "Gone" and "portal:Shelf" match no fold and are left
    // out without an error.
    const struct {
        QStringList ids;
        QList<FoldEntity> found;
    } cases[] = {
        { { portal, "Work", "Notes" }, all },
        { { "Work", "Gone", "Work", "portal:Shelf" }, { all[1] } },
        { {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(entitiesOf(call(ours, QStringLiteral("Folds"), { c.ids })), c.found) << qPrintable(c.ids.join(','));

    // The folder is deleted on disk without a refresh(); the expectation after removePortal()
    // makes sure the model has dropped those folds too before the queries are repeated.
    QDir(desktop() + QStringLiteral("/Brimcove")).removeRecursively();
    model->removePortal(*fold(portal));
    EXPECT_TRUE(model->folds().isEmpty());
    EXPECT_EQ(entitiesOf(call(ours, QStringLiteral("SuggestedFolds"))), QList<FoldEntity>());
    EXPECT_EQ(entitiesOf(call(ours, QStringLiteral("Folds"), { QStringList { "Work" } })), QList<FoldEntity>());
}

// Plays sequences of events and checks after each step whether the icons are hidden and whether
// the trigger is what hides the folds.
TEST_F(ActionBusTest, TheFocusFilterDrivesThePrivacyTrigger)
{
    enum class Step { focusOn, focusOff, userHides, listedInFront, otherInFront };
    struct Expect {
        Step step;
        bool iconsHidden;
        bool foldsHiddenByTrigger;
    };
    struct Case {
        const char* name;
        // Empty means the icon setting is absent at the start, which the checks below treat like
        // visible icons.
        std::optional<bool> icons;
        std::vector<Expect> steps;
    };
    // The user's own choice outlasts the trigger. In the fourth case focus hides everything, then
    // the user hides the icons, which ends the trigger's hold; switching focus on again changes
    // nothing, and switching it off leaves the icons hidden. In the third, focus and a listed
    // application both ask for hiding, so the desktop returns only when the second of them ends.
    const std::vector<Case> cases {
        { "on while the user hid the icons hides nothing further, and off shows nothing", true,
            { { Step::focusOn, true, false }, { Step::focusOff, true, false } } },
        { "on while the icons show hides folds and icons, off shows both", false,
            { { Step::focusOn, true, true }, { Step::focusOff, false, false } } },
        { "a listed application in front keeps the desktop hidden until it goes", false,
            { { Step::focusOn, true, true }, { Step::listedInFront, true, true }, { Step::focusOff, true, true },
                { Step::otherInFront, false, false } } },
        { "on while already on changes nothing", std::nullopt,
            { { Step::focusOn, true, true }, { Step::userHides, true, false }, { Step::focusOn, true, false },
                { Step::focusOff, true, false } } },
        { "off while nothing hid anything changes nothing", false, { { Step::focusOff, false, false } } },
    };
    const QString listed = QStringLiteral("org.example.Bank");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        icons = { c.icons, 0 };
        // Cleared before the model is ready, so that an application left in front by an earlier
        // case cannot set off the trigger.
        frontmost.current.reset();
        ready();
        model->settings().setPrivacyApps({ listed });
        model->setPrivacyEnabled(true);
        for (const Expect& e : c.steps) {
            SCOPED_TRACE(int(e.step));
            switch (e.step) {
            case Step::focusOn:
            case Step::focusOff:
                // Folds are raised before either call, since otherwise the expectation about
                // lowering them would have nothing to observe.
                model->raiseFolds();
                EXPECT_EQ(
                    outcome(call(ours, QStringLiteral("SetFocusHiding"), { e.step == Step::focusOn })), QString());
                // Switching on lowers the folds first; switching off leaves them where they are.
                EXPECT_EQ(model->foldsRaised(), e.step == Step::focusOff);
                break;
            case Step::userHides:
                model->setIconsHiddenByUser(true);
                break;
            case Step::listedInFront:
                frontmost.activate(listed);
                break;
            case Step::otherInFront:
                frontmost.activate(QStringLiteral("org.example.Editor"));
                break;
            }
            // Comparing the optional with true makes an absent setting count as not hidden.
            EXPECT_EQ(icons.value == true, e.iconsHidden);
            EXPECT_EQ(model->foldsHiddenByTrigger(), e.foldsHiddenByTrigger);
        }
    }
}

// Subscribes over the bus like an outside listener, so the signal's name, path and interface are
// checked along with its being sent.
TEST_F(ActionBusTest, FoldsChangedReachesListeners)
{
    SignalCounter listener;
    ASSERT_TRUE(client().connect(
        serviceName(), SingleInstance::objectPath, ours, QStringLiteral("FoldsChanged"), &listener, SLOT(heard())));
    shortcuts->updateAppShortcutParameters();
    // The signal comes back through the event loop, so the count is awaited and not read at once.
    EXPECT_TRUE(runUntil([&] { return listener.count == 1; }));
}

// Reads the introspection data a client would see and looks for the filter's title and both of its
// descriptions.
TEST_F(ActionBusTest, TheFocusFilterExplainsItselfInItsOwnWords)
{
    const QDBusMessage reply
        = call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    ASSERT_EQ(reply.arguments().size(), 1);
    const QString xml = reply.arguments().first().toString();
    const qsizetype method = xml.indexOf(QStringLiteral("<method name=\"SetFocusHiding\">"));
    ASSERT_GE(method, 0) << qPrintable(xml);
    // Cuts out this one method: the closing tag is searched from the method's start, so with a
    // start at 300 and the tag at 500 the piece is 200 long. A text that stood under another
    // method would not count.
    const QString help = xml.mid(method, xml.indexOf(QStringLiteral("</method>"), method) - method);
    for (const QString& text :
        { HideDesktopFocusTexts::title, HideDesktopFocusTexts::display(true), HideDesktopFocusTexts::display(false) })
        EXPECT_TRUE(help.contains(text)) << qPrintable(text);
}

// Sends calls on both interfaces, queries as well as actions, and expects the same refusal for
// them.
TEST_F(ActionBusTest, CallsOfAnotherUserAreRefused)
{
    // A session bus admits only its owner, so the service is told it runs as someone else.
    stopServing();
    ASSERT_NO_FATAL_FAILURE(serve(::getuid() + 1));
    // With a model published, a refusal cannot be mistaken for the error of a program that is not
    // ready.
    ready();
    icons.value = false;
    const QString refused
        = busError(QDBusError::AccessDenied, QStringLiteral("Only the same user may drive Brimcove."));
    EXPECT_EQ(outcome(action(QStringLiteral("hide-desktop-icons"))), refused);
    EXPECT_EQ(outcome(action(QStringLiteral("no-such-action"))), refused) << "refused before anything is looked at";
    EXPECT_EQ(outcome(call(application, QStringLiteral("Activate"), { QVariantMap() })), refused);
    EXPECT_EQ(outcome(call(ours, QStringLiteral("SuggestedFolds"))), refused);
    EXPECT_EQ(outcome(call(ours, QStringLiteral("SetFocusHiding"), { true })), refused);
    // An error reply alone would not show that nothing ran, so the icons and the panel counter are
    // checked too.
    EXPECT_EQ(icons.value, false);
    EXPECT_EQ(panelRequests, 0);
}

} // namespace
