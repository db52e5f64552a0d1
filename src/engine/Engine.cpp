/*
 * Runs one game's frame loop and owns what it works on: the node tree, the component list, hooks,
 * scenes and replaceable services. Step goes through the phases in a fixed order, and the position
 * within a phase is counted so that observers can be told of each simulation step. Destruction is
 * put off: Destroy only marks and queues, and RemoveDestroyed does the work near the end of the
 * frame, before a pending scene change and the AfterFrame tasks. Scene changes and teardown go
 * through the same queue. The current engine is one pointer per thread, which Step and
 * LoadSceneNow set and leave set.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Node.h"

namespace engine {

namespace {

thread_local Engine* gCurrent = nullptr;

// An engine tearing down is current while it does; the one before is current again after.
class CurrentEngine final {
public:
    explicit CurrentEngine(Engine* engine) : previous_(gCurrent) { gCurrent = engine; }
    ~CurrentEngine() { gCurrent = previous_; }
    CurrentEngine(const CurrentEngine&) = delete;
    CurrentEngine& operator=(const CurrentEngine&) = delete;

private:
    Engine* previous_;
};

}  // namespace

Engine::Engine() : Engine(Options{}) {}

// diagnostics_ has to be declared before localization_ in the class, as members are initialised in
// declaration order and localization_ is given the stream.
Engine::Engine(Options options)
    : diagnostics_(options.diagnostics ? options.diagnostics : &std::cerr),
      random_(options.seed),
      store_(options.store ? std::move(options.store) : std::make_unique<MemoryStore>()),
      localization_(*diagnostics_),
      audio_(std::make_unique<HeadlessAudio>()) {
    if (!gCurrent) gCurrent = this;
    // Routines resume inside the scheduler, out of sight of the loops in Step, so this callback is
    // how their steps get counted.
    routines_.SetBeforeResume([this](const Component* owner) { CountStep(owner); });
}

// The inner scope ends before the last check, so gCurrent is back at its earlier value by then. If
// that was another engine, it stays current; if it was this one, the pointer is cleared and does
// not dangle.
Engine::~Engine() {
    {
        const CurrentEngine current(this);
        TearDown();
    }
    if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::Current() {
    if (!gCurrent) {
        std::fputs("tessilo: no engine is running\n", stderr);
        std::abort();
    }
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() {
    return gCurrent;
}

// A null store is ignored, which keeps store_ non-null for store() to dereference.
void Engine::SetStore(std::unique_ptr<KeyValueStore> store) {
    if (store) store_ = std::move(store);
}

// A null argument changes nothing and answers nullptr, so the caller must not take that answer for
// the old store.
std::unique_ptr<KeyValueStore> Engine::SwapStore(std::unique_ptr<KeyValueStore> store) {
    if (!store) return nullptr;
    std::swap(store, store_);
    return store;
}

void Engine::SetAudio(std::unique_ptr<Audio> audio) {
    if (audio) audio_ = std::move(audio);
}

void Engine::AddAudioClipMaker(std::string name, std::function<AudioClip()> make) {
    // Drops a clip already made under this name, so that the next request runs the new maker;
    // pointers handed out for the old clip end here. It must come before the name is moved from.
    audioClips_.erase(name);
    audioClipMakers_[std::move(name)] = std::move(make);
}

bool Engine::HasAudioClip(std::string_view name) const {
    return audioClips_.find(name) != audioClips_.end() ||
           audioClipMakers_.find(name) != audioClipMakers_.end();
}

const AudioClip* Engine::audioClip(std::string_view name) {
    if (auto it = audioClips_.find(name); it != audioClips_.end()) return &it->second;
    auto maker = audioClipMakers_.find(name);
    if (maker == audioClipMakers_.end()) return nullptr;
    // The maker is taken out of the map before it runs, so it may add or replace makers itself. If
    // it asks for its own name meanwhile, it gets nullptr instead of recursing.
    std::function<AudioClip()> make = std::move(maker->second);
    audioClipMakers_.erase(maker);
    return &(audioClips_[std::string(name)] = make());
}

// --- the frame loop ---

void Engine::BeginPhase(StepPhase phase) {
    phase_ = phase;
    order_ = 0;
}

// Steps without an owner or outside the simulation leave the count alone. With three components of
// which the second is not simulation, the observers hear 0 and 1, and PhaseEnded then reports 2.
void Engine::CountStep(const Component* owner) {
    if (!owner || !owner->isSimulation()) return;
    for (StepObserver* observer : stepObservers_)
        observer->BeforeStep(phase_, order_);
    ++order_;
}

void Engine::EndPhase() {
    for (StepObserver* observer : stepObservers_)
        observer->PhaseEnded(phase_, order_);
    phase_ = StepPhase::Other;
    order_ = 0;
}

void Engine::AddStepObserver(StepObserver* observer) {
    if (observer) stepObservers_.push_back(observer);
}

// Removes every entry of this observer, as AddStepObserver does not check for duplicates.
void Engine::RemoveStepObserver(StepObserver* observer) {
    std::erase(stepObservers_, observer);
}

void Engine::Step() {
    gCurrent = this;
    ++frame_;
    routines_.SetFrame(frame_);
    // Latched once, before any component code, so that the whole frame reads one input state.
    inputQueue_.Latch(input_);

    // Start: also components made by another component's Start in this same pass.
    BeginPhase(StepPhase::Start);
    // The size is read again on each turn, which is what lets components added by a Start be
    // reached in this pass.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c && !c->started_ && !c->destroyRequested_ && !c->node_->destroyRequested() &&
            c->isActiveAndEnabled()) {
            // Set before the call, so that Start is not entered a second time for this component.
            c->started_ = true;
            CountStep(c);
            c->Start();
        }
    }
    EndPhase();
    // Update: components made during Update start next frame.
    BeginPhase(StepPhase::Update);
    // The count is fixed before the loop, and started_ is tested as well, since components that
    // were inactive during the Start pass are in the list too.
    std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i].get();
        if (c && c->started_ && !c->destroyRequested_ && !c->node_->destroyRequested() &&
            c->isActiveAndEnabled()) {
            CountStep(c);
            c->Update();
        }
    }
    EndPhase();
    routines_.Reap();
    BeginPhase(StepPhase::Routines);
    routines_.ResumeDue(frame_);
    EndPhase();
    routines_.Reap();
    // With no hooks the phase does not take place at all, and observers get no PhaseEnded for it.
    if (!networkStepHooks_.empty()) {
        BeginPhase(StepPhase::Network);
        RunHooks(networkStepHooks_);
        EndPhase();
        routines_.Reap();
    }
    // Tweens move after the routines and the network step and before drawing, so the picture shows
    // this frame's values.
    tweens_.Advance();
    if (renderer_) renderer_->Draw(*this);
    BeginPhase(StepPhase::EndOfFrame);
    routines_.ResumeEndOfFrame();
    EndPhase();
    routines_.Reap();
    RunHooks(frameEndHooks_);
    routines_.Reap();
    RemoveDestroyed();
    if (!pendingScene_.empty()) ChangeScene();
    if (!afterFrame_.empty()) {
        std::vector<std::function<void()>> tasks;
        // The tasks are moved out first: one that calls AfterFrame queues for a later frame, and
        // one that steps the engine does not run this list again.
        tasks.swap(afterFrame_);
        for (auto& task : tasks)
            task();
    }
}

void Engine::AfterFrame(std::function<void()> task) {
    afterFrame_.push_back(std::move(task));
}

std::uint64_t Engine::AddNetworkStepHook(std::function<void()> hook) {
    // Both kinds of hook draw from one counter, so a number names one hook across both lists and
    // RemoveFrameHook can simply search both. Numbers start at 1.
    networkStepHooks_.emplace_back(nextHook_, std::move(hook));
    return nextHook_++;
}

std::uint64_t Engine::AddFrameEndHook(std::function<void()> hook) {
    frameEndHooks_.emplace_back(nextHook_, std::move(hook));
    return nextHook_++;
}

void Engine::RemoveFrameHook(std::uint64_t id) {
    auto matches = [id](const auto& entry) { return entry.first == id; };
    std::erase_if(networkStepHooks_, matches);
    std::erase_if(frameEndHooks_, matches);
}

void Engine::RunHooks(const Hooks& hooks) {
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        // Copied because the hook may change the list, which could move or destroy the function
        // while it is running.
        const std::function<void()> hook = hooks[i].second;
        hook();
    }
}

void Engine::Redraw() {
    if (renderer_) renderer_->Draw(*this);
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

void Engine::StepSeconds(double seconds) {
    // Rounds to the nearest frame: 0.04 s is 1.2 frames and gives 1, 0.06 s is 1.8 frames and
    // gives 2.
    StepFrames(static_cast<int>(seconds / kFrameDuration + 0.5));
}

// --- nodes ---

Node& Engine::CreateNode(std::string name, Node* parent) {
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node& ref = *node;
    if (parent) {
        ref.parent_ = parent;
        // The layer is copied once, here; changing the parent's layer later does not reach the
        // child through this code.
        ref.layer = parent->layer;
        parent->children_.push_back(std::move(node));
    } else {
        roots_.push_back(std::move(node));
    }
    return ref;
}

void Engine::Destroy(Node& node) {
    // The flag keeps a node from being queued twice, however often it is destroyed in a frame.
    if (node.destroyRequested_) return;
    node.destroyRequested_ = true;
    destroyNodes_.emplace_back(node);
}

void Engine::Destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    destroyComponents_.emplace_back(component);
}

namespace {
// Lists a node's own components before those of its children, so the OnDisable and OnDestroy calls
// run from the top of the tree down.
void CollectComponents(Node& node, std::vector<Component*>& out) {
    for (const auto& c : node.components())
        out.push_back(c.get());
    for (std::size_t i = 0; i < node.childCount(); ++i)
        CollectComponents(*node.child(i), out);
}
}  // namespace

// OnDisable and OnDestroy are called only if their counterparts ran before. Routines are stopped
// last, which also catches those that OnDestroy starts for this component.
void Engine::DestroyComponentNow(Component& c) {
    if (c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    routines_.StopOwnedBy(&c);
}

void Engine::DestroyNow(Node& node) {
    // The list is kept between calls, so that removing nodes allocates nothing once it has
    // grown; a call from within (an OnDestroy that removes at once) makes a list of its own.
    std::vector<Component*> doomed;
    doomed.swap(doomedScratch_);
    doomed.clear();
    CollectComponents(node, doomed);
    for (Component* c : doomed)
        DestroyComponentNow(*c);
    // Frames go before the objects their locals may point at.
    routines_.Reap();
    std::unique_ptr<Node> owned = node.Detach();
    // The pointers are dropped before the list goes back to the scratch; the nodes themselves are
    // freed when owned leaves scope.
    doomed.clear();
    if (doomed.capacity() > doomedScratch_.capacity()) doomedScratch_.swap(doomed);
}

void Engine::RemoveDestroyed() {
    // OnDestroy may ask for more destruction; keep going until nothing is left. The lists trade
    // places with spare ones instead of being given away, so they keep what they have grown to.
    while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(spareComponents_);
        components.clear();
        // Leaves the member list empty, so a Destroy called from OnDestroy is queued for the next
        // round and does not alter the list being walked.
        components.swap(destroyComponents_);
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            DestroyComponentNow(*c);
            // Routine frames must go before the component is freed by the erase below.
            routines_.Reap();
            auto& list = c->node_->components_;
            std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        components.clear();
        if (components.capacity() > spareComponents_.capacity()) spareComponents_.swap(components);
        std::vector<Ref<Node>> nodes;
        nodes.swap(spareNodes_);
        nodes.clear();
        nodes.swap(destroyNodes_);
        for (auto& ref : nodes) {
            if (Node* n = ref.get()) DestroyNow(*n);
        }
        nodes.clear();
        if (nodes.capacity() > spareNodes_.capacity()) spareNodes_.swap(nodes);
    }
    // Emptied refs are kept until this point and erased in one pass, which preserves the creation
    // order of the rest.
    std::erase_if(components_, [](const Ref<Component>& r) { return !r; });
}

std::vector<Node*> Engine::roots() const {
    std::vector<Node*> result;
    result.reserve(roots_.size());
    for (const auto& r : roots_)
        result.push_back(r.get());
    return result;
}

namespace {
// Searches depth first, a node before its children. A node that matches first but has nothing at
// rest does not end the search: for "A/B", an A without a B is passed over and its children are
// tried next.
Node* FindAnywhere(Node& node, std::string_view first, std::string_view rest) {
    if (node.name() == first && !node.destroyRequested()) {
        Node* hit = rest.empty() ? &node : node.Find(rest);
        if (hit) return hit;
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        if (Node* hit = FindAnywhere(*node.child(i), first, rest)) return hit;
    }
    return nullptr;
}
}  // namespace

Node* Engine::Find(std::string_view path) const {
    bool fromRoot = !path.empty() && path.front() == '/';
    if (fromRoot) path.remove_prefix(1);
    // "/Root/Child/X" gives first "Root" and rest "Child/X"; "Root" alone gives an empty rest,
    // meaning the node itself. An empty path or a lone "/" leaves first empty and finds nothing.
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (first.empty()) return nullptr;
    for (const auto& root : roots_) {
        // Roots may share a name, so a root that lacks the rest of the path does not stop the
        // loop.
        if (fromRoot) {
            if (root->name() == first && !root->destroyRequested()) {
                Node* hit = rest.empty() ? root.get() : root->Find(rest);
                if (hit) return hit;
            }
        } else if (Node* hit = FindAnywhere(*root, first, rest)) {
            return hit;
        }
    }
    return nullptr;
}

// Still answers nullptr when nothing is found; the message does not replace the caller's check.
Node* Engine::Require(std::string_view path) {
    Node* node = Find(path);
    if (!node)
        *diagnostics_ << "tessilo: no node at \"" << path << "\" in scene \"" << sceneName_
                      << "\"\n";
    return node;
}

void Engine::DontDestroyOnLoad(Node& node) {
    Node* root = &node;
    // Climbs to the root because ChangeScene looks at the flag on roots only. Called on a child,
    // it therefore keeps the whole tree.
    while (root->parent_)
        root = root->parent_;
    root->persistent_ = true;
}

// --- components and cameras ---

void Engine::RegisterComponent(Component* component) {
    component->order_ = nextComponentOrder_++;
    components_.emplace_back(component);
}

std::size_t Engine::componentCount() const {
    // Counts live refs only, as removed components may leave empty ones in the list until
    // RemoveDestroyed ends.
    return static_cast<std::size_t>(std::count_if(components_.begin(), components_.end(),
                                                  [](const Ref<Component>& r) { return bool(r); }));
}

void Engine::RegisterCamera(Camera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) {
        cameras_.push_back(camera);
    }
}

void Engine::UnregisterCamera(Camera* camera) {
    std::erase(cameras_, camera);
}

std::vector<Camera*> Engine::cameras() const {
    std::vector<Camera*> result;
    cameras(result);
    return result;
}

void Engine::cameras(std::vector<Camera*>& out) const {
    // By depth, cameras of one depth in the order they came: an insertion sort, as there are
    // only a few, which needs no memory of its own.
    out.assign(cameras_.begin(), cameras_.end());
    for (std::size_t i = 1; i < out.size(); ++i) {
        Camera* camera = out[i];
        std::size_t j = i;
        // The strict comparison keeps equal depths in order: depths 1, 0, 1 become 0, 1, 1 with
        // the first 1 still ahead of the second.
        for (; j > 0 && out[j - 1]->depth > camera->depth; --j)
            out[j] = out[j - 1];
        out[j] = camera;
    }
}

// --- scenes ---

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder but keeps its place in the order. The name is
    // copied here before the next line moves it.
    if (!HasScene(name)) sceneOrder_.push_back(name);
    scenes_[std::move(name)] = std::move(builder);
}

std::vector<std::string> Engine::sceneNames() const {
    return sceneOrder_;
}

bool Engine::HasScene(std::string_view name) const {
    return scenes_.find(name) != scenes_.end();
}

bool Engine::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        *diagnostics_ << "tessilo: there is no scene \"" << name << "\"; staying in \""
                      << sceneName_ << "\"\n";
        return false;
    }
    // The last accepted request in a frame wins; a refused one leaves an earlier request standing.
    pendingScene_ = std::string(name);
    return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
    gCurrent = this;
    if (!LoadScene(name)) return false;
    ChangeScene();
    return true;
}

void Engine::ChangeScene() {
    // Taken out before anything runs, so a LoadScene made by an OnDestroy or by the builder stays
    // pending for a later Step.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    // Routines that belong to a component stop with it; those without an owner have to be stopped
    // here.
    routines_.StopUnowned();
    std::vector<Node*> doomed;
    for (const auto& root : roots_) {
        if (!root->persistent_) doomed.push_back(root.get());
    }
    for (Node* n : doomed)
        Destroy(*n);
    RemoveDestroyed();
    routines_.Reap();
    // Set between the two scenes: OnDestroy of the old one still sees the old name, and the
    // builder sees the new one.
    sceneName_ = name;
    auto it = scenes_.find(name);
    if (it != scenes_.end()) it->second(*this);
}

// Takes persistent roots too. It runs from the destructor's body, while the members that OnDestroy
// may use, such as the store and the routines, still exist.
void Engine::TearDown() {
    std::vector<Node*> all;
    for (const auto& root : roots_)
        all.push_back(root.get());
    for (Node* n : all)
        Destroy(*n);
    RemoveDestroyed();
    routines_.StopAll();
    tweens_.StopAll();
    // Deletes the objects made through Shared; those given to SetShared belong to others and are
    // only forgotten.
    shared_.clear();
    // Shared objects may have left nodes behind as they went.
    all.clear();
    for (const auto& root : roots_)
        all.push_back(root.get());
    for (Node* n : all)
        Destroy(*n);
    RemoveDestroyed();
    routines_.StopAll();
}

}  // namespace engine
