#pragma once

#include "engine/core/Component.h"
#include "engine/ui/DrawList.h"

#include <vector>

namespace engine::ui {

/// A change to the triangles of the graphic on the same object (an outline, a shadow). Runs whenever
/// that graphic rebuilds its mesh; `triangles` holds three vertices per triangle in the graphic's local
/// canvas units and may be changed and grown freely.
class MeshEffect : public Component {
public:
    virtual void ModifyMesh(std::vector<UIVertex>& triangles) = 0;

    void OnEnable() override { SetGraphicDirty(); }
    void OnDisable() override { SetGraphicDirty(); }

protected:
    /// Call after changing a field of the effect so that the graphic rebuilds.
    void SetGraphicDirty();
};

} // namespace engine::ui
