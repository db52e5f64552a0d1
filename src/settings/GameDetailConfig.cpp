#include "settings/GameDetailConfig.h"

#include <memory>

#include "engine/Engine.h"

GameDetailConfig& GameDetailConfig::share() {
    return share(engine::Engine::Current());
}

GameDetailConfig& GameDetailConfig::share(engine::Engine& engine) {
    return engine.Shared<GameDetailConfig>(
        [&engine] { return std::make_unique<GameDetailConfig>(engine); });
}

void GameDetailConfig::Destory() {
    engine::Engine::Current().SetShared<GameDetailConfig>(nullptr);
}

engine::KeyValueStore& GameDetailConfig::store() const {
    return engine_.store();
}

bool GameDetailConfig::LoadBool(std::string_view key) const {
    return store().GetInt(key) == 0;
}

void GameDetailConfig::SaveBool(std::string_view key, bool value) {
    if (LoadBool(key) == value) return;
    store().SetInt(key, value ? 0 : 1);
    store().Save();
}

int GameDetailConfig::LoadInt(std::string_view key, int maximum) const {
    const int value = store().GetInt(key);
    return value < 0 || value > maximum ? 0 : value;
}

void GameDetailConfig::SaveInt(std::string_view key, int value, int maximum) {
    // Negative values are stored as given; they read back as 0.
    store().SetInt(key, value > maximum ? 0 : value);
    store().Save();
}
