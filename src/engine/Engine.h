#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Localization.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/RoutineScheduler.h"
#include "engine/StepOrder.h"
#include "engine/TweenManager.h"

namespace engine {

class Camera;
class Component;
class Node;

struct Screen {
    int width = 720;
    int height = 960;
    Rect safeArea{0, 0, 720, 960};  // pixels, origin at the bottom left
    // Pixels per point (a CSS pixel): 1 on most desktops, 2 or 3 on phones. Touch targets are
    // sized in points.
    float pixelRatio = 1;
};

using SceneBuilder = std::function<void(Engine&)>;

// One running game: its clock, node tree, components, routines, tweens, scenes, store, texts,
// random source, input, sound and drawing. Several engines may live in one process (the two
// devices of a network battle in one test); the one that is stepping is the current one.
class Engine final {
public:
    static constexpr double kFrameDuration = 1.0 / 30.0;

    struct Options {
        std::uint64_t seed = RandomSeedFromClock();
        std::ostream* diagnostics = nullptr;   // default std::cerr
        std::unique_ptr<KeyValueStore> store;  // default: in memory
    };

    Engine();
    explicit Engine(Options options);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The engine whose code is running. Stepping an engine makes it current; the first engine
    // made is current until another one steps.
    static Engine& Current();
    static Engine* CurrentOrNull();

    // --- time ---
    std::int64_t frame() const { return frame_; }
    double time() const { return double(frame_) * kFrameDuration; }
    static constexpr float deltaTime() { return float(kFrameDuration); }

    // --- the frame loop ---
    void Step();
    // Draws the scene as it stands without stepping it (a paused replay's screen).
    void Redraw();
    void StepFrames(int frames);
    // Steps as many frames as `seconds` of game time take.
    void StepSeconds(double seconds);

    // --- nodes ---
    Node& CreateNode(std::string name, Node* parent = nullptr);
    // Removed at the end of this frame, with everything under it.
    void Destroy(Node& node);
    void Destroy(Component& component);
    // "/Root/Child" from the roots of the scene; "Parent/Child" (no leading slash) anywhere.
    Node* Find(std::string_view path) const;
    // As Find, and says on the diagnostics stream which path is missing.
    Node* Require(std::string_view path);
    std::vector<Node*> roots() const;
    // The same one by one, without making a list.
    std::size_t rootCount() const { return roots_.size(); }
    Node* root(std::size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    // Keeps a root node (and what is under it) through scene changes.
    void DontDestroyOnLoad(Node& node);

    // --- scenes ---
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // The registered scenes' names, in the order they were registered.
    std::vector<std::string> sceneNames() const;
    // Changes scene at the end of the frame. An unknown name is refused with a message.
    bool LoadScene(std::string_view name);
    // Changes scene at once (outside the frame loop, for example when the program starts).
    bool LoadSceneNow(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    // Runs `task` once this frame has ended, after any scene change: work that replaces the
    // scene from inside it (a replay chosen in a menu loads its scene at once).
    void AfterFrame(std::function<void()> task);
    // Runs `hook` in every frame's network step (StepPhase::Network), after the routines and
    // before the frame is drawn, until it is removed by the number this answers: what the
    // frame's own server answered reaches the boards in time to be drawn.
    std::uint64_t AddNetworkStepHook(std::function<void()> hook);
    // Runs `hook` at the end of every frame, after the routines that wait for the end of the
    // frame and before destroyed nodes go (the network's step that sends what the frame raised).
    std::uint64_t AddFrameEndHook(std::function<void()> hook);
    // Removes a hook of either kind.
    void RemoveFrameHook(std::uint64_t id);

    // --- services ---
    RoutineScheduler& routines() { return routines_; }
    // Where the frame being stepped stands (engine/StepOrder.h), and who is told of each
    // simulation step (a recording, a playback; none by default).
    StepPosition stepPosition() const { return {phase_, order_}; }
    void AddStepObserver(StepObserver* observer);
    void RemoveStepObserver(StepObserver* observer);
    TweenManager& tweens() { return tweens_; }
    Random& random() { return random_; }
    const InputState& input() const { return input_; }
    InputQueue& inputQueue() { return inputQueue_; }
    KeyValueStore& store() { return *store_; }
    void SetStore(std::unique_ptr<KeyValueStore> store);
    // Puts `store` in the place of the store in use and answers that one (a replay plays on a
    // store of its own and gives the player's back when it ends).
    std::unique_ptr<KeyValueStore> SwapStore(std::unique_ptr<KeyValueStore> store);
    Localization& localization() { return localization_; }
    Audio& audio() { return *audio_; }
    void SetAudio(std::unique_ptr<Audio> audio);
    Renderer* renderer() { return renderer_; }
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    TextureLibrary& textures() { return textures_; }
    std::map<std::string, AudioClip, std::less<>>& audioClips() { return audioClips_; }
    // A clip made the first time it is asked for (sounds synthesised in code): a run that plays
    // nothing (headless) makes none.
    void AddAudioClipMaker(std::string name, std::function<AudioClip()> make);
    bool HasAudioClip(std::string_view name) const;
    // The clip of `name`, made now when it is made on first use; nullptr when there is none.
    const AudioClip* audioClip(std::string_view name);
    Screen& screen() { return screen_; }
    std::ostream& diagnostics() { return *diagnostics_; }
    // Cameras in drawing order (depth, then creation).
    std::vector<Camera*> cameras() const;
    // The same into `out`, which keeps its memory from one frame to the next.
    void cameras(std::vector<Camera*>& out) const;
    void RegisterCamera(Camera* camera);
    void UnregisterCamera(Camera* camera);

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- objects that outlive scenes (the `share` accessors) ---
    template <class T>
    T* GetShared() const {
        auto it = shared_.find(typeid(T));
        return it == shared_.end() ? nullptr : static_cast<T*>(it->second.pointer);
    }
    // Registers an object owned elsewhere (nullptr clears it).
    template <class T>
    void SetShared(T* object) {
        if (object) {
            shared_[typeid(T)] = {object, nullptr};
        } else {
            shared_.erase(typeid(T));
        }
    }
    // The object of type T, made by `make` (returning std::unique_ptr<T>) on first use and kept
    // for the life of the engine.
    template <class T, class Make>
    T& Shared(Make&& make) {
        if (T* existing = GetShared<T>()) return *existing;
        std::unique_ptr<T> made = make();
        T* raw = made.get();
        shared_[typeid(T)] = {
            raw, std::shared_ptr<void>(made.release(), [](void* p) { delete static_cast<T*>(p); })};
        return *raw;
    }

    // Components in creation order (for the frame loop and for tests).
    std::size_t componentCount() const;

private:
    friend class Node;
    friend class Component;
    struct SharedEntry {
        void* pointer = nullptr;
        std::shared_ptr<void> owned;
    };

    void RegisterComponent(Component* component);
    // The frame's step order: a phase begins, a component's step comes, the phase ends.
    void BeginPhase(StepPhase phase);
    void CountStep(const Component* owner);
    void EndPhase();
    void RemoveDestroyed();
    void DestroyNow(Node& node);
    void DestroyComponentNow(Component& component);
    void ChangeScene();
    void TearDown();

    std::int64_t frame_ = 0;
    std::ostream* diagnostics_;
    RoutineScheduler routines_;
    StepPhase phase_ = StepPhase::Other;
    std::uint32_t order_ = 0;
    std::vector<StepObserver*> stepObservers_;
    TweenManager tweens_;
    Random random_;
    InputState input_;
    InputQueue inputQueue_;
    std::unique_ptr<KeyValueStore> store_;
    Localization localization_;
    std::unique_ptr<Audio> audio_;
    Renderer* renderer_ = nullptr;
    TextureLibrary textures_;
    std::map<std::string, AudioClip, std::less<>> audioClips_;
    std::map<std::string, std::function<AudioClip()>, std::less<>> audioClipMakers_;
    Screen screen_;

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Ref<Component>> components_;
    std::uint64_t nextComponentOrder_ = 1;
    std::vector<Ref<Node>> destroyNodes_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<Ref<Node>> spareNodes_;
    std::vector<Ref<Component>> spareComponents_;
    std::vector<Component*> doomedScratch_;
    std::vector<Camera*> cameras_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::vector<std::string> sceneOrder_;
    std::string sceneName_;
    std::string pendingScene_;
    std::vector<std::function<void()>> afterFrame_;
    using Hooks = std::vector<std::pair<std::uint64_t, std::function<void()>>>;
    // By index: a hook may add or remove hooks.
    static void RunHooks(const Hooks& hooks);
    Hooks networkStepHooks_;
    Hooks frameEndHooks_;
    std::uint64_t nextHook_ = 1;
    bool quitRequested_ = false;
    std::unordered_map<std::type_index, SharedEntry> shared_;
};

}  // namespace engine
