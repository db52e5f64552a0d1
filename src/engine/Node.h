#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Display.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Engine;

// A display node: name, parent and children, a local transform, an active flag, what it shows
// (sprite or text), an optional collider for picking, and its components. Nodes are made by the
// engine (Engine::CreateNode) and destroyed at the end of the frame in which Destroy is asked.
class Node final : public Object {
public:
    Node(Engine& engine, std::string name);
    ~Node() override;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Node* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Moves the node under `parent` (nullptr: a root of the scene). With `worldPositionStays`
    // the node keeps where it is in the world; otherwise it keeps its local transform.
    void SetParent(Node* parent, bool worldPositionStays = true);
    // A descendant by relative path ("BoardImage/CurrentImage"), or nullptr.
    Node* Find(std::string_view path) const;
    // This node's path from its root, "/Root/Child".
    std::string path() const;

    Vec3 localPosition{};
    Vec3 localEulerAngles{};  // degrees
    Vec3 localScale{1, 1, 1};
    int layer = 0;  // cameras draw the layers in their mask; children start on their parent's

    Mat4 localMatrix() const { return Mat4::TRS(localPosition, localEulerAngles, localScale); }
    Mat4 worldMatrix() const;
    Vec3 worldPosition() const;
    void SetWorldPosition(Vec3 position);

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool destroyRequested() const { return destroyRequested_; }

    std::optional<Sprite> sprite;
    std::optional<Text> text;
    std::optional<Collider> collider;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class TweenManager;
    void Attach(std::unique_ptr<Component> component);
    // Runs Awake / OnEnable or OnDisable on this subtree after its effective activity changed.
    void PropagateActivation(bool nowActive);
    std::unique_ptr<Node> Detach();

    Engine* engine_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool destroyRequested_ = false;
    bool persistent_ = false;  // survives scene changes (roots only)
    // The id of this node's running tween of each kind (0: none), so that a new one replaces
    // it without a search.
    std::array<std::uint64_t, 3> tweens_{};
};

}  // namespace engine
