// The display's listener list, with listeners that change the list from inside a notification.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/device/DisplayListenerList.h"

namespace {

// Logs its name for every notification and runs an optional action from inside it.
class Listener : public IDisplayEventListener {
public:
    Listener(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name))
    {
    }
    virtual ~Listener() = default;
    std::function<void()> action;

    void OnDeviceReset() override { Hear(); }
    void OnDeviceLost() override { Hear(); }
    void OnDrawOverlay() override { Hear(); }
    void OnEndScene() override { Hear(); }
    void OnBeginOverlay() override { Hear(); }

private:
    void Hear()
    {
        m_log->push_back(m_name);
        if (action)
            action();
    }
    std::vector<std::string>* m_log;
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
    Strings log;
    DisplayListenerList list;
    Listener a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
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
    a.action = nullptr;
    EXPECT_EQ((Strings{"a", "b"}), Dispatch());
}

TEST_F(ListenerListTest, RemovedAndAddedAgainDuringDispatchIsRevivedNotDoubled)
{
    list.Add(&a);
    list.Add(&b);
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
