#pragma once
// Something that drives a scene node each update. The node ticks, clones and detaches the
// controllers it holds; the engine itself defines none.
#include "core/Core_Object.h"

namespace Engine {

class Node;

class NodeController : public Core::Object {
public:
    NodeController() = default;
    NodeController(const NodeController& other) : Core::Object(other) {}
    ~NodeController() override = default;

    // The node is told only after the pointer has been set; null detaches.
    virtual void Attach(Node* node) { (void)node; }
    virtual void Update(float dt) { (void)dt; }

    // Not owned: the node clears it before it goes.
    void SetNode(Node* node) { node_ = node; }
    Node* GetNode() const { return node_; }

private:
    Node* node_ = nullptr;
};

}  // namespace Engine
