#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

/// Stacks the active child elements from the top down, `spacing` canvas units apart, inside the padding,
/// so that hiding a row closes its gap (a list of rows in a scroll view). Each child keeps its own
/// height; with controlChildWidth it is stretched across the element's width. With fitHeight the element
/// grows or shrinks to the stacked height (its vertical anchors should then be one point). Arranges in
/// LateUpdate, and at once through Arrange.
class VerticalLayoutGroup : public Component {
public:
    float spacing = 0.0f;
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    bool controlChildWidth = true;
    bool fitHeight = true;

    void Arrange();
    void LateUpdate() override { Arrange(); }
};

} // namespace engine::ui
