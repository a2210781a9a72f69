/*
 * Runs action commands through ActionClient against a service on the session bus and checks the
 * exit status, output and error text that come back. A run() goes out on the client connection,
 * reaches the adaptors on the server connection and ends in the shared model, all in one process.
 * SetUp lays out two folds first, then serves, then publishes the model.
 */
#include "BusFixture.h"

#include "App/Actions/ActionClient.h"
#include "Platform/InputTime.h"

#include <vector>

namespace
{

class ActionClientTest : public BusFixture
{
protected:
    void SetUp() override
    {
        BusFixture::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function alone, so the skip has to be
        // checked here before going on without a bus.
        if (IsSkipped())
            return;
        tree().build(QStringLiteral(R"(
            Desktop/Brimcove/Work/
            Desktop/Brimcove/Notes/
        )"));
        ASSERT_NO_FATAL_FAILURE(serve());
        publishedModel();
        // The time is read while the action runs, so the list shows which input time was in force
        // at that moment.
        model->showTidyPreview = [this] { tidyTimes.append(InputTime::current()); };
    }

    ActionClient::Outcome run(const ActionCommand::Command& command, const QProcessEnvironment& environment = {})
    {
        return ActionClient::run(client(), command, environment, serviceName());
    }

    QList<std::uint32_t> tidyTimes;
};

void expectOutcome(const ActionClient::Outcome& outcome, int status, const QString& errors)
{
    EXPECT_EQ(outcome.status, status);
    EXPECT_EQ(outcome.output, QString());
    EXPECT_EQ(outcome.errors, errors);
}

TEST_F(ActionClientTest, RunsTheActionAndSaysWhyItFailed)
{
    using ActionCommand::Run;
    icons.value = false;
    expectOutcome(run(Run { "toggle-desktop-icons", std::nullopt }), 0, {});
    EXPECT_EQ(icons.value, true);
    expectOutcome(run(Run { "open-fold", QStringLiteral("Gone") }), 1, QStringLiteral("That fold no longer exists.\n"));
    expectOutcome(run(ActionCommand::FocusHiding { false }), 0, {});
    expectOutcome(run(ActionCommand::ListFolds {}), 2,
        QStringLiteral("open-fold needs a fold ID. The folds:\n  Notes  Notes\n  Work  Work\n"));

    // The digits after _TIME are the launcher's timestamp, so menu-7_TIME31337 has to arrive as
    // 31337.
    QProcessEnvironment launcher;
    launcher.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("menu-7_TIME31337"));
    expectOutcome(run(Run { "tidy-desktop", std::nullopt }, launcher), 0, {});
    EXPECT_EQ(tidyTimes, QList<std::uint32_t> { 31337 });

    QDir(desktop() + QStringLiteral("/Brimcove")).removeRecursively();
    model->refresh();
    expectOutcome(
        run(ActionCommand::ListFolds {}), 2, QStringLiteral("open-fold needs a fold ID, and there are no folds.\n"));
}

TEST_F(ActionClientTest, SaysWhenBrimcoveCannotBeReached)
{
    const ActionCommand::Run toggle { "toggle-desktop-icons", std::nullopt };
    expectOutcome(ActionClient::run(client(), toggle, {}, serviceName() + QStringLiteral(".elsewhere")), 1,
        QStringLiteral("Brimcove is not running, and the session bus could not start it.\n"));
    expectOutcome(ActionClient::run(QDBusConnection(QStringLiteral("never connected")), toggle, {}), 1,
        QStringLiteral("Brimcove cannot be reached: there is no session bus.\n"));

    // The running service has to give up the name first, since serve() asserts that its own claim
    // succeeds. Serving for uid + 1 then makes this process the wrong user.
    stopServing();
    ASSERT_NO_FATAL_FAILURE(serve(::getuid() + 1));
    expectOutcome(run(toggle), 1, QStringLiteral("Only the same user may drive Brimcove.\n"));
}

} // namespace
