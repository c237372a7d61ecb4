#pragma once
// The display's listeners, notified in order of registration. Listeners may add and remove
// listeners (themselves included) from inside a notification: removals are marked and erased
// by a later walk, additions wait until the next notification (not one that a listener
// dispatches inside the current one). The list owns nobody.
#include <list>

#include "display/IDisplayEventListener.h"

class DisplayListenerList {
public:
    typedef void (IDisplayEventListener::*Notification)();

    void Add(IDisplayEventListener* listener);
    bool Remove(IDisplayEventListener* listener);
    void ForEach(Notification notification);

    // Listeners that the next notification reaches, in order.
    int Count() const;

private:
    struct DisplayListenerEntry {
        IDisplayEventListener* pListener;
        bool bRemoved;
    };

    void MergePending();

    std::list<DisplayListenerEntry> m_Entries;
    std::list<DisplayListenerEntry> m_Pending;
    bool m_bDispatching = false;
};
