/*
 * Keeps the node tree: who owns a node, where it is in the world, and when its components are told
 * that it became active or inactive. A node is owned by its parent's child list or, without a
 * parent, by the engine's root list, and parent_ is a plain back pointer. World values are worked
 * out by walking up to the root on each call. SetActive and SetParent compare effective activity
 * before and after, and pass a change to PropagateActivation.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Node::Node(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Node::~Node() = default;

Mat4 Node::worldMatrix() const {
    Mat4 m = localMatrix();
    // Each ancestor is multiplied on the left, so the nearest one acts first and the root last.
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->localMatrix() * m;
    return m;
}

Vec3 Node::worldPosition() const {
    return worldMatrix().TransformPoint({});
}

void Node::SetWorldPosition(Vec3 position) {
    // Only the position changes. Under a parent at x = 10 with scale 2, world x = 14 becomes local
    // x = (14 - 10) / 2 = 2.
    localPosition = parent_ ? parent_->worldMatrix().Inverse().TransformPoint(position) : position;
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->active_) return false;
    }
    return true;
}

void Node::SetActive(bool active) {
    if (active_ == active) return;
    bool before = activeInHierarchy();
    active_ = active;
    bool after = activeInHierarchy();
    // Under an inactive ancestor the effective state stays false, so only the flag is stored and
    // no component is called.
    if (before != after) PropagateActivation(after);
}

void Node::PropagateActivation(bool nowActive) {
    // Components may add or destroy others while being told, so walk by index.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (nowActive) {
            if (!c->awoken_) {
                // Set before the call, so a nested activation from inside Awake cannot run it a
                // second time.
                c->awoken_ = true;
                c->Awake();
            }
            // Awake may have disabled the component or deactivated the node, so both are checked
            // again.
            if (c->enabled_ && !c->onEnableCalled_ && activeInHierarchy()) {
                c->onEnableCalled_ = true;
                c->OnEnable();
            }
        } else if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            c->OnDisable();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i].get();
        // A child that is switched off itself was inactive before and still is, so its subtree is
        // skipped.
        if (child->active_) child->PropagateActivation(nowActive);
    }
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->node_ = this;
    components_.push_back(std::move(component));
    // The node link, ownership and registration come before Awake, which may use them. On an
    // inactive node, Awake waits for PropagateActivation.
    engine_->RegisterComponent(c);
    if (activeInHierarchy()) {
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_ && !c->onEnableCalled_ && activeInHierarchy()) {
            c->onEnableCalled_ = true;
            c->OnEnable();
        }
    }
}

std::unique_ptr<Node> Node::Detach() {
    auto& siblings = parent_ ? parent_->children_ : engine_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::unique_ptr<Node>& n) { return n.get() == this; });
    if (it == siblings.end()) return nullptr;
    // Ownership moves out before the erase, which would otherwise destroy this node.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Node* p = parent; p; p = p->parent_) {
        if (p == this) return;  // a node cannot go under itself
    }
    bool before = activeInHierarchy();
    // Taken before Detach clears parent_, after which the old world placement could not be
    // computed.
    Mat4 world = worldMatrix();
    std::unique_ptr<Node> self = Detach();
    if (!self) return;
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
        persistent_ = false;
    } else {
        engine_->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        Mat4 local = parent ? parent->worldMatrix().Inverse() * world : world;
        Decompose(local, localPosition, localEulerAngles, localScale);
    }
    bool after = activeInHierarchy();
    // Comes last, so callbacks see the new parent and transform.
    if (before != after) PropagateActivation(after);
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/A//B" works like "A/B", and an empty path gives this node.
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == part && !child->destroyRequested_) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<Node*>(current);
}

std::string Node::path() const {
    std::string result;
    for (const Node* n = this; n; n = n->parent_)
        result = "/" + n->name_ + result;
    return result;
}

}  // namespace engine
