#include "DisplayListenerList.h"

#include <algorithm>

namespace {

template <typename List>
typename List::iterator Find(List& list, IDisplayEventListener* listener)
{
    return std::find_if(list.begin(), list.end(),
                        [listener](const auto& e) { return e.pListener == listener; });
}

} // namespace

void DisplayListenerList::Add(IDisplayEventListener* listener)
{
    auto found = Find(m_Entries, listener);
    if (found != m_Entries.end()) {
        // Removed during this dispatch and added again: revived, never doubled.
        found->bRemoved = false;
        return;
    }
    // Added during a dispatch and again after it: the pending entry already stands for it.
    if (Find(m_Pending, listener) != m_Pending.end())
        return;
    if (m_bDispatching)
        m_Pending.push_back({listener, false});
    else
        m_Entries.push_back({listener, false});
}

bool DisplayListenerList::Remove(IDisplayEventListener* listener)
{
    // A listener added during a dispatch waits in the pending list: it goes from there too,
    // or it would be merged and called after its removal.
    bool removed = false;
    auto pending = Find(m_Pending, listener);
    if (pending != m_Pending.end()) {
        m_Pending.erase(pending);
        removed = true;
    }
    auto found = Find(m_Entries, listener);
    if (found == m_Entries.end())
        return removed;
    if (m_bDispatching)
        found->bRemoved = true;   // the walk in progress may stand on it
    else
        m_Entries.erase(found);
    return true;
}

void DisplayListenerList::MergePending()
{
    m_Entries.splice(m_Entries.end(), m_Pending);
}

void DisplayListenerList::ForEach(Notification notification)
{
    // A notification that reaches the display again dispatches through the same walk rules, but
    // only the outermost one takes in the listeners added meanwhile: a listener added inside a
    // notification first hears the next one, not one that a callback dispatches inside it.
    const bool outer = !m_bDispatching;
    if (outer)
        MergePending();
    m_bDispatching = true;
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        if (it->bRemoved && outer) {
            it = m_Entries.erase(it);
            continue;
        }
        if (!it->bRemoved)
            (it->pListener->*notification)();
        ++it;
    }
    if (outer)
        m_bDispatching = false;
}

int DisplayListenerList::Count() const
{
    int count = 0;
    for (const auto& e : m_Entries)
        if (!e.bRemoved)
            ++count;
    for (const auto& e : m_Pending)
        if (!e.bRemoved)
            ++count;
    return count;
}
