/*
 * Stores an object's kind as one int32; a short read returns before SetLoadedKind changes kind or
 * owner.
 */
#include "collision/Collision_Object.h"

#include "core/Core_File.h"

namespace Collision2D {

void MainCollisionObject::Save(Core::File& file) const { file.WriteI32(kind_); }

bool MainCollisionObject::Load(Core::File& file) {
    std::int32_t kind = 0;
    if (!file.ReadI32(kind)) return false;
    SetLoadedKind(kind);
    return true;
}

}  // namespace Collision2D
