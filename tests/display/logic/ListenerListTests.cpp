// The display's listener list, with listeners that change the list from inside a notification.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display/device/DisplayListenerList.h"

namespace {

// Logs its name for every notification (and, beside it, name and notification) and runs the
// optional actions from inside it: `action` at every notification, `on` at the one it names.
class Listener : public IDisplayEventListener {
public:
    Listener(std::vector<std::string>* log, std::vector<std::string>* events, std::string name)
        : m_log(log), m_events(events), m_name(std::move(name))
    {
    }
    virtual ~Listener() = default;
    std::function<void()> action;
    std::map<std::string, std::function<void()>> on;

    void OnDeviceReset() override { Hear("Reset"); }
    void OnDeviceLost() override { Hear("Lost"); }
    void OnDrawOverlay() override { Hear("DrawOverlay"); }
    void OnEndScene() override { Hear("EndScene"); }
    void OnBeginOverlay() override { Hear("BeginOverlay"); }

private:
    void Hear(const std::string& what)
    {
        m_log->push_back(m_name);
        m_events->push_back(m_name + "." + what);
        if (action)
            action();
        auto found = on.find(what);
        if (found != on.end() && found->second)
            found->second();
    }
    std::vector<std::string>* m_log;
    std::vector<std::string>* m_events;
    std::string m_name;
};

using Strings = std::vector<std::string>;

class ListenerListTest : public ::testing::Test {
protected:
    Strings Dispatch()
    {
        log.clear();
        list.ForEach(&IDisplayEventListener::OnEndScene);
        return log;
    }
    // Every listener's notifications as "name.notification", from the last clear on.
    Strings Events(void (IDisplayEventListener::*notification)())
    {
        events.clear();
        list.ForEach(notification);
        return events;
    }
    Strings log;
    Strings events;
    DisplayListenerList list;
    Listener a{&log, &events, "a"}, b{&log, &events, "b"}, c{&log, &events, "c"};
};

} // namespace

TEST_F(ListenerListTest, NotifiesInOrderOfRegistrationOnce)
{
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);   // added twice, heard once
    list.Add(&c);
    EXPECT_EQ((Strings{"a", "b", "c"}), Dispatch());
    EXPECT_EQ(3, list.Count());
}

TEST_F(ListenerListTest, RemoveOfAnUnknownListenerGivesFalse)
{
    list.Add(&a);
    EXPECT_FALSE(list.Remove(&b));
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_FALSE(list.Remove(&a));
    EXPECT_EQ(Strings{}, Dispatch());
}

TEST_F(ListenerListTest, ListenerRemovingItselfIsNotCalledAgain)
{
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // Removal at b's own turn must not shift the walk, or c would be missed in the first dispatch.
    b.action = [&] { EXPECT_TRUE(list.Remove(&b)); };
    EXPECT_EQ((Strings{"a", "b", "c"}), Dispatch());
    EXPECT_EQ((Strings{"a", "c"}), Dispatch());
    EXPECT_EQ(2, list.Count());
}

TEST_F(ListenerListTest, ListenerRemovedAheadInTheWalkIsSkipped)
{
    list.Add(&a);
    list.Add(&b);
    a.action = [&] { list.Remove(&b); };
    EXPECT_EQ(Strings{"a"}, Dispatch());
}

TEST_F(ListenerListTest, ListenerAddedDuringDispatchHearsTheNextNotification)
{
    list.Add(&a);
    a.action = [&] { list.Add(&b); };
    EXPECT_EQ(Strings{"a"}, Dispatch());
    // Without its action a no longer changes the list, so the second dispatch shows just what the
    // first one left behind.
    a.action = nullptr;
    EXPECT_EQ((Strings{"a", "b"}), Dispatch());
}

TEST_F(ListenerListTest, RemovedAndAddedAgainDuringDispatchIsRevivedNotDoubled)
{
    list.Add(&a);
    list.Add(&b);
    // b is taken out and put back before its turn. It must still be heard in this dispatch, and a
    // leftover second entry would show as a, b, b.
    a.action = [&] {
        list.Remove(&b);
        list.Add(&b);
    };
    EXPECT_EQ((Strings{"a", "b"}), Dispatch());
    a.action = nullptr;
    EXPECT_EQ((Strings{"a", "b"}), Dispatch());
}

TEST_F(ListenerListTest, AddedAndRemovedWithinOneDispatchIsNeverCalled)
{
    list.Add(&a);
    a.action = [&] {
        list.Add(&b);
        // True here means that an addition made during the walk already counts as registered,
        // although it has not been notified yet.
        EXPECT_TRUE(list.Remove(&b));
    };
    Dispatch();
    a.action = nullptr;
    EXPECT_EQ(Strings{"a"}, Dispatch());
}

// A listener added during a dispatch waits for the next one; adding it again meanwhile, or
// removing it, must act on that waiting entry.
TEST_F(ListenerListTest, ListenerAddedDuringDispatchAndAgainAfterItIsOneListener)
{
    list.Add(&a);
    a.action = [&] { list.Add(&b); };
    EXPECT_EQ(Strings{"a"}, Dispatch());
    a.action = nullptr;
    list.Add(&b);
    EXPECT_EQ(2, list.Count());
    EXPECT_EQ((Strings{"a", "b"}), Dispatch()) << "one listener, one notification";

    EXPECT_TRUE(list.Remove(&b));
    EXPECT_EQ(Strings{"a"}, Dispatch()) << "gone after Remove";
    EXPECT_FALSE(list.Remove(&b));
}

TEST_F(ListenerListTest, ListenerAddedDuringDispatchAndRemovedAfterItIsNeverCalled)
{
    list.Add(&a);
    a.action = [&] { list.Add(&b); };
    Dispatch();
    a.action = nullptr;
    EXPECT_TRUE(list.Remove(&b));
    EXPECT_EQ(1, list.Count());
    EXPECT_EQ(Strings{"a"}, Dispatch());
}

// A callback that dispatches another notification inside its own: the nested walk reaches the
// listeners of the outer one, and a listener added anywhere inside waits for the next
// notification of the outermost kind.
TEST_F(ListenerListTest, ListenerAddedDuringANestedDispatchHearsTheNextNotification)
{
    const auto nested = [this] { list.ForEach(&IDisplayEventListener::OnEndScene); };
    const auto addC = [this] { list.Add(&c); };
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"added by the callback that dispatches inside its notification",
         [&] {
             b.on["Lost"] = [&] {
                 addC();
                 nested();
             };
         }},
        {"added by an earlier listener of the outer notification",
         [&] {
             a.on["Lost"] = addC;
             b.on["Lost"] = nested;
         }},
        {"added by a listener of the nested notification",
         [&] {
             b.on["Lost"] = nested;
             a.on["EndScene"] = addC;
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        DisplayListenerList fresh;
        std::swap(list, fresh);
        a.on.clear();
        b.on.clear();
        list.Add(&a);
        list.Add(&b);
        test.arrange();
        EXPECT_EQ((Strings{"a.Lost", "b.Lost", "a.EndScene", "b.EndScene"}),
                  Events(&IDisplayEventListener::OnDeviceLost));
        a.on.clear();
        b.on.clear();
        EXPECT_EQ((Strings{"a.Lost", "b.Lost", "c.Lost"}),
                  Events(&IDisplayEventListener::OnDeviceLost));
        EXPECT_EQ((Strings{"a.EndScene", "b.EndScene", "c.EndScene"}),
                  Events(&IDisplayEventListener::OnEndScene));
    }
}
