/*
 * Builds an engine with its own store and English text loaded, so a test can hang label nodes
 * under a parent and check what a panel wrote on them. KeyShown works backwards from displayed
 * text to a localization key, so it relies on the language the constructor selects.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"

namespace main_menu_test {

// A bare engine with the English table, for one menu panel built by hand.
class MenuPanel {
public:
    MenuPanel() : engine_(Options()) {
        engine_.localization().Load(engine::FindAssetsFolder() / "lang");
        engine_.localization().SetLanguage("English");
    }
    engine::Engine& engine() { return engine_; }
    GameDetailConfig& config() { return GameDetailConfig::share(engine_); }
    engine::Node& Label(const std::string& name, engine::Node& parent) {
        return engine_.CreateNode(name, &parent);
    }
    // The key whose English text a label shows.
    std::string KeyShown(const engine::Node& label) {
        // The first match wins, so if two keys share the same English text, the one listed earlier
        // is returned.
        for (const char* key :
             {"k_aiNormal",      "k_aiLittleFast",   "k_aiFast",       "k_aiMaster",
              "k_aiSuperman",    "k_aiGod",          "k_aiVerySlow",   "k_aiSlow",
              "k_attackOn",      "k_attackOff",      "k_sequenceDiff", "k_sequenceSame",
              "k_complexBlock",  "k_simpleBlock",    "k_soundOn",      "k_soundOff",
              "k_simpleControl", "k_complexControl", "k_hasItem",      "k_moreItem",
              "k_noItem",        "k_fewItem",        "k_speedNormal",  "k_speedHigh",
              "k_speedHigher",   "k_speedNo",        "k_speedLow"}) {
            if (label.text && label.text->text == engine_.localization().Get(key)) return key;
        }
        // Unlisted text comes back with a "text: " prefix, so a failed comparison shows what the
        // label really held.
        return label.text ? "text: " + label.text->text : "no text";
    }

private:
    // Static because it runs while engine_ is still being constructed.
    static engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 3;
        // Each fixture gets a new store, so settings don't carry over between tests through it.
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }
    engine::Engine engine_;
};

}  // namespace main_menu_test
