/*
 * Keeps one settings object per engine among that engine's shared objects and passes its integer
 * reads, writes and saves straight on to the engine's store.
 */
#include "settings/GameDetailConfig.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"

GameDetailConfig& GameDetailConfig::share() {
    return share(engine::Engine::Current());
}

GameDetailConfig& GameDetailConfig::share(engine::Engine& engine) {
    return engine.Shared<GameDetailConfig>(
        [&engine] { return std::make_unique<GameDetailConfig>(engine); });
}

void GameDetailConfig::Destory() {
    // Clears the entry of the current engine only; an instance held by another engine stays.
    engine::Engine::Current().SetShared<GameDetailConfig>(nullptr);
}

int GameDetailConfig::EngineStore::GetInt(std::string_view key) const {
    return engine_.store().GetInt(key);
}

void GameDetailConfig::EngineStore::SetInt(std::string_view key, int value) {
    engine_.store().SetInt(key, value);
}

void GameDetailConfig::EngineStore::Save() {
    engine_.store().Save();
}
