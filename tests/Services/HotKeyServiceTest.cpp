/*
 * Drives HotKeyService on an X display while a second client sends the key events and tries
 * competing grabs. Registered actions append their identifier to the shared `pressed` list, so a
 * test reads back which hot keys ran, how often and in what order. Events arrive asynchronously,
 * so the tests end a key sequence with settle(), which needs role 2 registered through
 * recorder(2). A grab the client makes itself shows whether the service holds a combination:
 * status 0 means it was free, statusBadAccess that it was taken.
 */
#include "Services/HotKeyService.h"
#include "Platform/InputTime.h"
#include "XSession.h"

#include <QList>

namespace
{

// Key code 4 registered with this mask ends up as a grab of `h` under xControlSuper, which the
// grab checks below rely on.
constexpr uint32_t controlCommand = 0x1100;
// X keysyms rather than key codes. Plain letters such as 'h' can be passed to the client the same
// way, because Latin-1 keysyms equal their character codes.
constexpr uint32_t controlL = 0xffe3;
constexpr uint32_t superL = 0xffeb;
constexpr uint32_t numLock = 0xff7f;
constexpr uint16_t xControlSuper = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4;

// The default combinations of the seven roles, in role order.
constexpr uint32_t defaultKeys[] = { 4, 5, 13, 45, 14, 38, 0 };

class HotKeyServiceTest : public XSession
{
protected:
    // The recorders write here through the fixture, which outlives each test's local service.
    QList<uint32_t> pressed;

    // The identifier is captured by value, so each action keeps its own number after the
    // registering loop has moved on.
    std::function<void()> recorder(uint32_t id)
    {
        return [this, id] { pressed.append(id); };
    }

    // Goes on after a failed registration and returns all seven statuses, so a test can check that
    // one failure leaves the other roles working.
    QList<int32_t> registerDefaults(HotKeyService& service)
    {
        QList<int32_t> statuses;
        // Identifiers start at 1 and the array at 0: identifier 2 takes defaultKeys[1], key code
        // 5, which is G.
        for (uint32_t id = 1; id <= 7; ++id)
            statuses.append(service.registerKey(defaultKeys[id - 1], controlCommand, id, recorder(id)));
        return statuses;
    }

    // Control+Super+`keysym`, the key held for `hold` before it is let go.
    void chord(uint32_t keysym, std::chrono::milliseconds hold = {})
    {
        // The modifiers go down before the key and come up after it, because a grab matches the
        // modifiers held at the moment the key is pressed.
        client().key(controlL, true);
        client().key(superL, true);
        client().key(keysym, true);
        if (hold.count() > 0)
            runFor(hold);
        client().key(keysym, false);
        client().key(superL, false);
        client().key(controlL, false);
    }

    // Presses Control+Super+G (role 2) and waits for it: everything pressed before it has
    // been delivered by then, so `pressed` is complete.
    void settle()
    {
        // Remembering the size keeps a 2 recorded earlier from ending the wait at once; a new
        // entry must have arrived and it must be the 2.
        const auto before = pressed.size();
        chord('g');
        ASSERT_TRUE(runUntil([&] { return pressed.size() > before && pressed.last() == 2; }));
    }
};

// Covers key repeat and Num Lock, then checks that each of the remaining default keys reaches its
// own role.
TEST_F(HotKeyServiceTest, OnePressRunsItsActionOnce)
{
    HotKeyService service(display());
    ASSERT_EQ(registerDefaults(service), QList<int32_t>(7, 0));

    const struct {
        const char* name;
        std::chrono::milliseconds hold;
        bool numLockOn;
    } cases[] = {
        { "a short press", std::chrono::milliseconds(0), false },
        { "held through the auto-repeat", std::chrono::milliseconds(1500), false },
        { "with Num Lock on", std::chrono::milliseconds(0), true },
        { "held with Num Lock on", std::chrono::milliseconds(1500), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One press and release switches Num Lock on and leaves it on. From then on the server
        // reports an extra modifier with each key, which a grab of the bare combination would not
        // match.
        if (c.numLockOn) {
            client().key(numLock, true);
            client().key(numLock, false);
        }
        pressed.clear();
        chord('h', c.hold);
        settle();
        // The 1 comes from H and the 2 from settle(). An auto-repeat taken for a new press would
        // put further 1s before the 2.
        EXPECT_EQ(pressed, (QList<uint32_t> { 1, 2 }));
        // Switches the lock off again, so the next case starts from the same state.
        if (c.numLockOn) {
            client().key(numLock, true);
            client().key(numLock, false);
        }
    }

    pressed.clear();
    for (const uint32_t keysym : { 'w', 'n', 'e', 'j', 'a' })
        chord(keysym);
    settle();
    // W, N, E, J and A run roles 3 to 7 in the order typed; the final 2 is from settle().
    EXPECT_EQ(pressed, (QList<uint32_t> { 3, 4, 5, 6, 7, 2 }));
}

TEST_F(HotKeyServiceTest, TheActionRunsAtThePresssXTime)
{
    HotKeyService service(display());
    std::optional<uint32_t> during;
    ASSERT_EQ(service.registerKey(4, controlCommand, 1, [&] { during = InputTime::current(); }), 0);
    chord('h');
    ASSERT_TRUE(runUntil([&] { return during.has_value(); }));
    // The action copies the time while it runs, since by the time the test looks at it the current
    // value is back to 0.
    EXPECT_NE(*during, 0u) << "a window it brings forward needs the time to take the keyboard";
    EXPECT_EQ(InputTime::current(), 0u) << "only while the action runs";
}

TEST_F(HotKeyServiceTest, KeyHeldByAnotherProgramFailsOnlyItsRole)
{
    // The client has to take the combination before the service is created and registers, so that
    // the service is the one refused.
    ASSERT_EQ(client().grabKey('h', xControlSuper), 0);
    HotKeyService service(display());
    EXPECT_EQ(registerDefaults(service), (QList<int32_t> { HotKeyService::statusBadAccess, 0, 0, 0, 0, 0, 0 }));

    // Nothing of the failed registration stays behind: the lock variants are still free.
    EXPECT_EQ(client().grabKey('h', xControlSuper | XCB_MOD_MASK_LOCK), 0);
    // Mod2 is the Num Lock variant. A service that had grabbed the variants first and then stopped
    // at the refused one would still hold these.
    EXPECT_EQ(client().grabKey('h', xControlSuper | XCB_MOD_MASK_2), 0);

    pressed.clear();
    chord('j');
    settle();
    EXPECT_EQ(pressed, (QList<uint32_t> { 6, 2 }));
}

// A grab is exclusive between X clients, so the client can take a combination again once the
// service has let go of it.
TEST_F(HotKeyServiceTest, UnregisterReleasesExactlyItsGrabs)
{
    HotKeyService service(display());
    ASSERT_EQ(registerDefaults(service), QList<int32_t>(7, 0));
    EXPECT_EQ(client().grabKey('h', xControlSuper), HotKeyService::statusBadAccess);

    service.unregisterKey(1);
    // Neither a second removal nor the unknown identifier 42 may disturb the other registrations,
    // which the check on W below confirms.
    service.unregisterKey(1);
    service.unregisterKey(42);
    // Adding 0 turns the enumerators into int, so that the braced list has a single element type.
    // The four values are no lock, Caps Lock, Num Lock and both.
    for (const int locks : { 0, XCB_MOD_MASK_LOCK + 0, XCB_MOD_MASK_2 + 0, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 })
        EXPECT_EQ(client().grabKey('h', static_cast<uint16_t>(xControlSuper | locks)), 0) << locks;
    // The other roles keep theirs.
    EXPECT_EQ(client().grabKey('w', xControlSuper | XCB_MOD_MASK_2), HotKeyService::statusBadAccess);
}

TEST_F(HotKeyServiceTest, RegisteringAgainReplacesTheIdentifiersKey)
{
    HotKeyService service(display());
    ASSERT_EQ(service.registerKey(4, controlCommand, 1, recorder(1)), 0);
    ASSERT_EQ(service.registerKey(5, controlCommand, 2, recorder(2)), 0);
    // Shift+Option+Command+K (40) replaces H under the same identifier.
    ASSERT_EQ(service.registerKey(40, 0x100 | 0x200 | 0x800, 1, recorder(1)), 0);
    // H is free again, so the replacement released the old grab as well as adding the new one.
    EXPECT_EQ(client().grabKey('h', xControlSuper), 0);
    EXPECT_EQ(
        client().grabKey('k', XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1), HotKeyService::statusBadAccess);

    pressed.clear();
    // The modifiers match the new mask: Shift, Alt for Option and Super for Command.
    client().key(0xffe1, true); // Shift_L
    client().key(0xffe9, true); // Alt_L
    client().key(superL, true);
    client().key('k', true);
    client().key('k', false);
    client().key(superL, false);
    client().key(0xffe9, false);
    client().key(0xffe1, false);
    settle();
    EXPECT_EQ(pressed, (QList<uint32_t> { 1, 2 }));
}

// Each case fails for identifier 3 twice: once while it has no key, and once while it holds W.
TEST_F(HotKeyServiceTest, RegistrationsThatCannotTakeEffectFail)
{
    HotKeyService service(display());
    ASSERT_EQ(service.registerKey(4, controlCommand, 1, recorder(1)), 0);

    const struct {
        const char* name;
        uint32_t keyCode;
        uint32_t modifiers;
        int32_t status;
    } cases[] = {
        { "a key code outside the table", 10, controlCommand, HotKeyService::statusNoSuchKey },
        { "the key of another identifier", 4, controlCommand, HotKeyService::statusBadAccess },
        { "the same key with other bits besides", 4, controlCommand | 0x400, HotKeyService::statusBadAccess },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(service.registerKey(c.keyCode, c.modifiers, 3, recorder(3)), c.status);
        // A failed registration leaves the identifier without a key.
        EXPECT_EQ(service.registerKey(13, controlCommand, 3, recorder(3)), 0);
        // This time identifier 3 holds W from the line before. The failed call must drop that key
        // too, so the client's grab of W succeeds.
        EXPECT_EQ(service.registerKey(c.keyCode, c.modifiers, 3, recorder(3)), c.status);
        EXPECT_EQ(client().grabKey('w', xControlSuper), 0);
        // The client gives W back, or the next case could not register it. The sync makes the
        // server handle the release before the service asks over its own connection.
        xcb_ungrab_key(client().get(), client().keycode('w'), client().root(), xControlSuper);
        client().sync();
    }
}

// Without a connection, registering reports a status and unregistering must simply return.
TEST(HotKeyServiceNoDisplayTest, EveryRegistrationFailsWithoutADisplay)
{
    HotKeyService service(QByteArrayLiteral(":65000"));
    EXPECT_EQ(service.registerKey(4, controlCommand, 1, [] {}), HotKeyService::statusNoDisplay);
    service.unregisterKey(1);
}

} // namespace
