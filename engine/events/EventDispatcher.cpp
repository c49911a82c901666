/*
 * Routes touches and key releases to listeners attached to nodes. A Down is offered to listeners
 * from front to back, and those that accept it are kept in claims_ under the touch id; the later
 * phases of that touch go to these claimers alone. Entries refer to their nodes weakly, so a
 * listener does not keep its node alive. Removal marks an entry first, and sweep() erases it once
 * dispatching_, the count of dispatches in progress, is back to zero.
 */
#include "events/EventDispatcher.h"

#include "nodes/DrawOrder.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

void EventDispatcher::addTouchListener(const std::shared_ptr<TouchListener>& listener, Node* node) {
    if (!listener || !node)
        return;
    auto entry = std::make_shared<TouchEntry>();
    // The weak reference tells whether the node is still alive, while raw serves as its identity
    // for removal. A node must already be owned by a shared_ptr here; otherwise the weak reference
    // is empty and the next sweep drops the entry.
    entry->node = node->weak_from_this();
    entry->raw = node;
    entry->listener = listener;
    touch_.push_back(std::move(entry));
}

void EventDispatcher::addKeyListener(Node* node, std::function<void(int)> onKeyReleased) {
    if (!node)
        return;
    auto entry = std::make_shared<KeyEntry>();
    entry->node = node->weak_from_this();
    entry->raw = node;
    entry->onKeyReleased = std::move(onKeyReleased);
    keys_.push_back(std::move(entry));
}

void EventDispatcher::removeKeyListeners(Node* node) {
    for (auto& k : keys_)
        if (k->raw == node)
            k->removed = true;
    sweep();
}

void EventDispatcher::removeListenersForTarget(Node* node) {
    // raw is compared but not dereferenced, so the match works even for a node whose weak
    // reference has already expired. The mark takes effect at once, also for a dispatch that holds
    // its own copy of the entry.
    for (auto& t : touch_)
        if (t->raw == node)
            t->removed = true;
    for (auto& k : keys_)
        if (k->raw == node)
            k->removed = true;
    sweep();
}

void EventDispatcher::removeAll() {
    for (auto& t : touch_)
        t->removed = true;
    for (auto& k : keys_)
        k->removed = true;
    // Touches still held lose their claimers, so their later phases reach nobody.
    claims_.clear();
    sweep();
}

void EventDispatcher::sweep() {
    // A callback may remove listeners in the middle of a dispatch. The entries then stay in place,
    // marked, and the outermost dispatch sweeps them on its way out.
    if (dispatching_ > 0)
        return;
    touch_.erase(
        std::remove_if(touch_.begin(), touch_.end(), [](const auto& t) { return t->removed || t->node.expired(); }),
        touch_.end());
    keys_.erase(
        std::remove_if(keys_.begin(), keys_.end(), [](const auto& k) { return k->removed || k->node.expired(); }),
        keys_.end());
}

std::vector<std::shared_ptr<EventDispatcher::TouchEntry>> EventDispatcher::orderedCandidates(Scene* running) {
    std::vector<std::shared_ptr<TouchEntry>> candidates;
    if (!running)
        return candidates;
    // Each node's place in what the player sees (later is more in front).
    std::vector<PlacedNode> placed;
    DrawOrder::ofTree(*running, Affine::identity(), DrawOrder::Reach::Everything, placed);
    std::unordered_map<const Node*, int> order;
    order.reserve(placed.size());
    // The index in the draw order serves as the rank.
    for (std::size_t i = 0; i < placed.size(); ++i)
        order[placed[i].node] = static_cast<int>(i);
    std::vector<std::pair<int, std::shared_ptr<TouchEntry>>> ranked;
    for (std::size_t i = 0; i < touch_.size(); ++i) {
        const auto& entry = touch_[i];
        if (entry->removed)
            continue;
        auto node = entry->node.lock();
        if (!node || !node->isRunning())
            continue;
        // A node absent from this scene's draw order, such as one in another scene, gets no touch.
        const auto found = order.find(node.get());
        if (found == order.end())
            continue;
        // Ranks 3, 7 and 3 come out as 7, 3, 3 after the stable sort, with the two equal ones in
        // the order they were added.
        ranked.emplace_back(found->second, entry);
    }
    // Front-most first; listeners on one node keep the order they were added in.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& r : ranked)
        candidates.push_back(std::move(r.second));
    return candidates;
}

void EventDispatcher::dispatchTouch(Scene* running, TouchPhase phase, const Touch& touch) {
    ++dispatching_;
    if (phase == TouchPhase::Down) {
        // A finger that comes down again without having been lifted starts afresh.
        claims_.erase(touch.getId());
        // The candidates are a snapshot: a listener added by a callback waits for the next Down.
        // Removal, enabling and the node's state are checked again for each entry, because an
        // earlier callback may have changed them.
        for (const auto& entry : orderedCandidates(running)) {
            if (entry->removed || !entry->listener->enabled || !entry->listener->onTouchBegan)
                continue;
            auto node = entry->node.lock();
            if (!node || !node->isRunning())
                continue;
            if (entry->listener->onTouchBegan(touch)) {
                // Looked up anew for each claim, since a callback may have cleared claims_ and a
                // kept reference would dangle.
                claims_[touch.getId()].push_back(entry);
                // Swallowing counts only for a listener that accepted the touch; one that returns
                // false lets it pass to those behind.
                if (entry->listener->swallowTouches)
                    break;
            }
        }
    } else {
        const auto found = claims_.find(touch.getId());
        if (found != claims_.end()) {
            // Works on a copy, because the claim is erased before the callbacks for Up and Cancel,
            // and a callback may change claims_ itself.
            const auto claimers = found->second;
            if (phase != TouchPhase::Move)
                claims_.erase(touch.getId());
            for (const auto& weak : claimers) {
                auto entry = weak.lock();
                if (!entry || entry->removed)
                    continue;
                auto node = entry->node.lock();
                // A claimer whose node has stopped running or now belongs to another scene is
                // skipped. The enabled flag is not consulted here, so a listener switched off in
                // mid-touch still gets the rest of it.
                if (!node || !node->isRunning() || node->getScene() != running)
                    continue;
                const auto& l = *entry->listener;
                if (phase == TouchPhase::Move && l.onTouchMoved)
                    l.onTouchMoved(touch);
                else if (phase == TouchPhase::Up && l.onTouchEnded)
                    l.onTouchEnded(touch);
                else if (phase == TouchPhase::Cancel && l.onTouchCancelled)
                    l.onTouchCancelled(touch);
            }
        }
    }
    --dispatching_;
    sweep();
}

void EventDispatcher::dispatchKeyReleased(Scene* running, int keyCode) {
    if (!running)
        return;
    ++dispatching_;
    // The copy lets handlers add or remove listeners during the loop: new ones wait for the next
    // release, removed ones are skipped by their mark. Keys go out in the order of registration,
    // not draw order, and no handler can stop the others by consuming the key.
    const auto keys = keys_;
    for (const auto& entry : keys) {
        if (entry->removed)
            continue;
        auto node = entry->node.lock();
        if (!node || !node->isRunning() || node->getScene() != running)
            continue;
        entry->onKeyReleased(keyCode);
    }
    --dispatching_;
    sweep();
}

} // namespace engine
