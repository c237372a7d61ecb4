// The render queue: the items of the current frame, drawn in submission order and deleted
// after the frame.
#include "VelumbraModule.h"

void CVelumbraModuleImpl::SubmitRenderItem(IRenderItem* item) { m_RenderQueue.push_back(item); }

void CVelumbraModuleImpl::RenderQueue()
{
    ++m_nQueueWalks;
    // Items that an item submits while it draws join the end and are drawn in this walk too.
    for (auto it = m_RenderQueue.begin(); it != m_RenderQueue.end(); ++it) {
        if (*it)
            (*it)->Render(m_pDisplay);
        // The queue was emptied under the walk (a device reset): `it` now belongs to the
        // detached list, and what was queued is no longer to be drawn.
        if (!m_ItemsClearedDuringWalk.empty())
            break;
    }
    if (--m_nQueueWalks == 0)
        DeleteItems(m_ItemsClearedDuringWalk);
}

void CVelumbraModuleImpl::ClearQueue()
{
    if (m_nQueueWalks > 0) {
        m_ItemsClearedDuringWalk.splice(m_ItemsClearedDuringWalk.end(), m_RenderQueue);
        return;
    }
    std::list<IRenderItem*> items;
    items.swap(m_RenderQueue);
    DeleteItems(items);
}

void CVelumbraModuleImpl::DeleteItems(std::list<IRenderItem*>& items)
{
    std::list<IRenderItem*> doomed;
    doomed.swap(items);
    for (IRenderItem* item : doomed)
        delete item;
}
