/*
 * Puts item marks on cells and takes them off, with Of deciding whether a mark still counts.
 */
#include "board/SpecialElement.h"

#include "engine/Engine.h"
#include "engine/Node.h"

void SpecialElement::Remove() {
    if (engine::Node* label = image.get()) engine().Destroy(*label);
    image.reset();
    // The component goes at the end of the frame; until then it must not count as a mark.
    itemNumber = -1;
    engine().Destroy(*this);
}

SpecialElement& SpecialElement::Attach(engine::Node& cell, int itemNumber, engine::Node* label) {
    // Of skips a mark removed earlier in this frame, so the cell gets a new component instead of
    // one about to go.
    SpecialElement* mark = Of(&cell);
    if (!mark) mark = &cell.AddComponent<SpecialElement>();
    engine::Node* old = mark->image.get();
    // Attaching the same label again must not destroy it.
    if (old && old != label) cell.engine().Destroy(*old);
    mark->itemNumber = itemNumber;
    mark->image = label;
    return *mark;
}

SpecialElement* SpecialElement::Of(const engine::Node* cell) {
    if (!cell) return nullptr;
    for (const auto& component : cell->components()) {
        auto* mark = dynamic_cast<SpecialElement*>(component.get());
        if (mark && mark->itemNumber >= 0) return mark;
    }
    return nullptr;
}
