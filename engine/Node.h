#pragma once
// A node of the retained UI tree. Its rectangle follows anchor / pivot rules: the anchors are
// fractions of the parent's rectangle, the pivot a fraction of the node's own rectangle, the
// anchored position the pivot's offset from the anchor point and the size delta what the
// node adds to the anchors' span. Canvas space is in canvas units with y up.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Clock.h"
#include "engine/Math.h"

namespace engine {

class Node;
class RenderContext;

// Behaviour attached to a node. Update hooks run only while the node is active in the tree.
class Component {
public:
    virtual ~Component() = default;
    Node& GetNode() const { return *_node; }
    bool IsAttached() const { return _node != nullptr; }

    virtual void Update(const FrameTime&) {}
    virtual void LateUpdate(const FrameTime&) {}
    virtual void FixedUpdate(double /*step*/) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Drawn in tree order, parents before children.
    virtual void Draw(RenderContext&) {}
    // True when this component takes pointer hits (images, buttons, texts marked as targets).
    virtual bool IsRaycastTarget() const { return false; }
    // Called when the node's rectangle changes size (layout, anchors).
    virtual void OnRectChanged() {}

private:
    friend class Node;
    Node* _node = nullptr;
};

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree -----------------------------------------------------------------------------
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Node* Parent() const { return _parent; }
    Node* Root();
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    size_t ChildCount() const { return _children.size(); }
    Node* Child(size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }

    // Creates a child at the end of the sibling order.
    Node& AddChild(std::string name);
    // Takes ownership of a detached node; keeps its local position values.
    Node& AdoptChild(std::unique_ptr<Node> child, int index = -1);
    // Detaches this node from its parent and hands over ownership.
    std::unique_ptr<Node> Detach();
    // Moves this node under another parent (at the end, or at index).
    void SetParent(Node& newParent, int index = -1);
    // Destroys this node (and its subtree) at the end of the current frame; safe during updates.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Puts these children first, in this order, and the other children after them in the
    // order they had: one pass over the children however many move. Nodes that are not
    // children of this node are ignored.
    void OrderChildren(const std::vector<Node*>& first);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    Node* FindChild(std::string_view name) const;
    // Name path from this node: "Header/Coins". Empty path gives this node.
    Node* Find(std::string_view path);
    std::string Path() const; // from the root, names joined by '/'

    // --- activity -------------------------------------------------------------------------
    bool ActiveSelf() const { return _active; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // --- rectangle ------------------------------------------------------------------------
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    Vec2 Pivot() const { return _pivot; }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    Vec2 SizeDelta() const { return _sizeDelta; }
    Vec2 LocalScale() const { return _scale; }
    float Rotation() const { return _rotation; } // degrees, counter-clockwise

    void SetAnchors(Vec2 min, Vec2 max);
    void SetAnchor(Vec2 both) { SetAnchors(both, both); }
    void SetPivot(Vec2 pivot);
    void SetAnchoredPosition(Vec2 position);
    void SetSizeDelta(Vec2 size);
    void SetLocalScale(Vec2 scale);
    void SetLocalScale(float s) { SetLocalScale({s, s}); }
    void SetRotation(float degrees);

    // Convenience: anchored at a point of the parent with a fixed size.
    void Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f});
    // Stretches over the parent with insets (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Size of this node's rectangle in its own units.
    Vec2 Size() const;
    void SetSize(Vec2 size); // sets the size delta so the rectangle gets this size
    // This node's rectangle in its own local space (pivot at the origin).
    Rect LocalRect() const;
    // Local to canvas space (includes every parent's move, rotation and scale).
    Affine LocalToCanvas() const;
    Vec2 CanvasPosition() const { return LocalToCanvas().Apply({0, 0}); }
    // The node's rectangle's axis-aligned bounds in canvas space.
    Rect CanvasBounds() const;
    // The same bounds in another node's local space (null: canvas space).
    Rect BoundsIn(const Node* space) const;
    // Moves the node so its pivot lands on a canvas point.
    void SetCanvasPosition(Vec2 canvasPoint);
    Vec2 CanvasToLocal(Vec2 canvasPoint) const;

    // The canvas rectangle is given to the root by the canvas scaler.
    void SetRootRect(Vec2 size);

    // --- components -----------------------------------------------------------------------
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->_parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Token that expires when the node is destroyed (tweens and routines bind to it).
    std::weak_ptr<void> Lifetime() const { return _life; }

    // Bumped whenever anything that moves a rectangle changes (layout caches compare it).
    uint64_t LayoutVersion() const { return _layoutVersion; }

    // Frame hooks over the subtree; called by the frame loop.
    void RunUpdate(const FrameTime& time);
    void RunLateUpdate(const FrameTime& time);
    void RunFixedUpdate(double step);
    // Destroys nodes marked with Destroy(); called at the end of each frame.
    void CollectDestroyed();

private:
    void AttachComponent(std::unique_ptr<Component> c);
    void MarkRectChanged();
    void NotifyActiveChanged(bool nowActive);
    Rect ParentRect() const;

    std::string _name;
    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    int _orderSlot = -1; // the place among the siblings, while OrderChildren runs
    std::vector<std::unique_ptr<Component>> _components;
    bool _active = true;
    bool _destroyed = false;
    bool _hasDestroyedChildren = false;
    Vec2 _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f}, _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{0, 0}, _sizeDelta{100, 100}, _scale{1, 1};
    float _rotation = 0;
    Vec2 _rootSize{0, 0};
    bool _isRoot = false;
    uint64_t _layoutVersion = 0;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

} // namespace engine
