/*
 * Keeps the cells of one grid both as scene nodes and as entries of element, where count tells how
 * many entries are in use. LoadElement appends a cell, Clear drops them all, and Locations reads
 * the squares back in the order they were placed.
 */
#include "tools/TypeMaker.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Node.h"

engine::Node& TypeMaker::Group() {
    return elementsGroup ? *elementsGroup : node();
}

void TypeMaker::Clear() {
    count = 0;
    for (auto& slot : element)
        slot.reset();
    engine::Node& group = Group();
    for (std::size_t i = 0; i < group.childCount(); ++i) {
        engine::Node* child = group.child(i);
        // Other nodes under the group, which carry no ElementLabel, stay.
        if (child->GetComponent<ElementLabel>()) engine().Destroy(*child);
    }
}

void TypeMaker::LoadElement(int location) {
    // The 16 squares are numbered 0 to 15; any other number, or a sixth cell, is ignored without a
    // message.
    if (location < 0 || location >= 16 || count >= maxPlaced) return;
    for (int i = 0; i < count; ++i) {
        if (element[std::size_t(i)] && element[std::size_t(i)]->location == location) return;
    }
    ++count;
    engine::Node& group = Group();
    engine::Node* cell = nullptr;
    if (cellTemplate) {
        cell = &cellTemplate(group);
    } else {
        cell = &engine().CreateNode("", &group);
        cell->AddComponent<ElementLabel>();
    }
    cell->SetName("Element-" + std::to_string(count));
    // A template may have put the cell under another parent; the position set below is relative to
    // the group.
    if (cell->parent() != &group) cell->SetParent(&group, false);
    auto* label = cell->GetComponent<ElementLabel>();
    if (!label) label = &cell->AddComponent<ElementLabel>();
    label->Set(count, location);
    // count has already gone up, so the first cell, named Element-1, sits at index 0.
    element[std::size_t(count - 1)] = label;
    cell->localScale = {1, 1, 1};
    cell->localPosition = {offset * float(label->x), offset * float(label->y), 0};
}

// Entries from placed onward stay 0, which is also a valid location, so a caller must read no
// further than placed.
std::array<int, TypeMaker::slots> TypeMaker::Locations(int& placed) const {
    std::array<int, slots> locations{};
    placed = 0;
    for (int i = 0; i < count; ++i) {
        if (const ElementLabel* label = element[std::size_t(i)].get()) {
            locations[std::size_t(placed++)] = label->location;
        }
    }
    return locations;
}
