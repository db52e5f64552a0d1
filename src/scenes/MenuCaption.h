#pragma once

#include <string>

#include "engine/Component.h"

// A fixed text of a menu panel, looked up again in the interface language (with its font) each
// time the panel shows, so that a language chosen in the menu reaches every panel at once.
class MenuCaption final : public engine::Component {
public:
    std::string key;

    void Refresh();

protected:
    void OnEnable() override;
};
