#pragma once
// Finds, by exact name, the first object of class T (or a class derived from it) in the current
// level: layers in order, and within a layer the objects of that name in the order they entered
// the name index. Objects queued for addition are found; objects whose removal was requested are
// not. Nothing is cached.
#include <cstring>
#include <vector>

#include "core/Core_String.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"

namespace Tavrin {

// The same for an object whose class name is `className` as well (several game classes may share
// one C++ class); null `className` asks nothing more.
template <class T>
T* FindObject(const Core::String& name, const char* className) {
    Game* game = Game::GetInstance();
    Level* level = game ? game->GetCurrentLevelValue() : nullptr;
    if (!level) return nullptr;
    std::vector<GameObject*> named;
    for (std::uint32_t index = 0; index < level->GetLayerCount(); ++index) {
        Layer* layer = level->GetLayerValue(index);
        if (!layer) continue;
        layer->GetObjectsByNameValue(name, named);
        for (GameObject* object : named) {
            if (className && std::strcmp(object->GetClassName(), className) != 0) continue;
            if (T* found = dynamic_cast<T*>(object)) return found;
        }
    }
    return nullptr;
}

template <class T>
T* FindObject(const Core::String& name) {
    return FindObject<T>(name, nullptr);
}

}  // namespace Tavrin
