/*
 * Gives the built-in components their behaviour and lists the names under which content sets their
 * fields and calls their operations. Cameras, colliders and renderers hand themselves to the
 * engine when enabled and withdraw when disabled, so both halves of each pair must stay matched.
 * Bursts, animators and timelines move forward in Update by the engine's deltaTime, while audio
 * sources hold voice numbers that the engine plays for them. Camera conversions and collider tests
 * work from the object's transform at the moment of the call and cache nothing.
 */
#include "engine/components.h"

#include <algorithm>
#include <cmath>

#include "engine/checks.h"
#include "engine/engine.h"

namespace eng {

// ---- Camera ----

void Camera::OnEnable() {
    gameObject()->engine().registerCamera(this, true);
}
void Camera::OnDisable() {
    gameObject()->engine().registerCamera(this, false);
}

// On a 720 pixel high screen, position y 0.5 with height 0.5 gives a top of (1 - 0.5 - 0.5) * 720
// = 0 and a height of 360, the upper half.
Rect Camera::pixelRect() const {
    const Vec2 s = gameObject()->engine().screenSize();
    // viewport: normalised with the origin at the bottom left; pixels: origin at the top left
    return {viewportPosition.x * s.x, (1 - viewportPosition.y - viewportSize.y) * s.y, viewportSize.x * s.x,
            viewportSize.y * s.y};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.h > 0 ? r.w / r.h : 1.0f;
}

// Screen y grows downwards and world y upwards, hence the swapped subtraction. With a 720 pixel
// high view and orthographicSize 5 a pixel is 10 / 720 units, so a point 360 pixels above the
// centre lies 5 units up, before the camera's turn is applied. A view without height yields the
// camera's own position.
Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Rect r = pixelRect();
    const float unitsPerPixel = r.h > 0 ? (2 * orthographicSize) / r.h : 0;
    const Vec2 c = r.center();
    const Vec2 offset{(screen.x - c.x) * unitsPerPixel, (c.y - screen.y) * unitsPerPixel};
    return gameObject()->position() + offset.rotated(gameObject()->rotation());
}

Camera::ScreenMap Camera::screenMap() const {
    ScreenMap m;
    m.view = pixelRect();
    // 720 pixels over 2 * 5 units make 72 pixels per unit. A size of zero or less gives 0, which
    // puts every point at the centre of the view.
    m.ppu = orthographicSize > 0 ? m.view.h / (2 * orthographicSize) : 0;
    m.position = gameObject()->position();
    m.rotation = gameObject()->rotation();
    if (m.rotation != 0) {  // the turn Vec2::rotated(-rotation) makes
        // Negative because the map undoes the camera's turn. Without a turn, cos and sin keep
        // their defaults and toScreen skips them.
        const float r = -m.rotation * 3.14159265358979f / 180.0f;
        m.cos = std::cos(r);
        m.sin = std::sin(r);
    }
    return m;
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    return screenMap().toScreen(world);
}

// Null when no engine is current, so callers must test the result.
Camera* Camera::main() {
    Engine* e = Engine::currentOrNull();
    return e ? e->mainCamera() : nullptr;
}

// ---- colliders ----

void Collider2D::OnEnable() {
    gameObject()->engine().registerCollider(this, true);
}
void Collider2D::OnDisable() {
    gameObject()->engine().registerCollider(this, false);
}

// Taking off the offset here lets the shapes test around their own centre; worldBounds adds it
// back before going to world space.
bool Collider2D::OverlapPoint(Vec2 world) const {
    return containsLocal(gameObject()->InverseTransformPoint(world) - offset);
}

// The upright box around the four transformed corners. For a turned collider it is larger than the
// shape: an unscaled 1 x 1 box at 45 degrees gets about 1.41 x 1.41. Use OverlapPoint for an exact
// hit.
Rect Collider2D::worldBounds() const {
    const Rect l = localBounds();
    const Vec2 corners[4] = {{l.x, l.y}, {l.x + l.w, l.y}, {l.x, l.y + l.h}, {l.x + l.w, l.y + l.h}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 c : corners) {
        const Vec2 w = gameObject()->TransformPoint(c + offset);
        x0 = std::min(x0, w.x);
        y0 = std::min(y0, w.y);
        x1 = std::max(x1, w.x);
        y1 = std::max(y1, w.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Only a SpriteRenderer counts here; an object with just a line or a burst sorts as 0.
int Collider2D::sortKeyLayer() const {
    if (auto* r = GetComponent<SpriteRenderer>()) return r->sortingLayer;
    return 0;
}

int Collider2D::sortKeyOrder() const {
    if (auto* r = GetComponent<SpriteRenderer>()) return r->sortingOrder;
    return 0;
}

// Points exactly on the edge are inside.
bool BoxCollider2D::containsLocal(Vec2 p) const {
    return std::fabs(p.x) <= size.x / 2 && std::fabs(p.y) <= size.y / 2;
}
Rect BoxCollider2D::localBounds() const {
    return {-size.x / 2, -size.y / 2, size.x, size.y};
}

// Compares squares, which spares the root; the rim counts as inside.
bool CircleCollider2D::containsLocal(Vec2 p) const {
    return p.x * p.x + p.y * p.y <= radius * radius;
}
Rect CircleCollider2D::localBounds() const {
    return {-radius, -radius, 2 * radius, 2 * radius};
}

// ---- renderers ----

void SpriteRenderer::OnEnable() {
    gameObject()->engine().registerRenderer(this, true);
}
void SpriteRenderer::OnDisable() {
    gameObject()->engine().registerRenderer(this, false);
}
void LineRenderer::OnEnable() {
    gameObject()->engine().registerRenderer(this, true);
}
void LineRenderer::OnDisable() {
    gameObject()->engine().registerRenderer(this, false);
}

void ParticleBurst::OnEnable() {
    gameObject()->engine().registerRenderer(this, true);
    if (playOnEnable) Play();
}
void ParticleBurst::OnDisable() {
    gameObject()->engine().registerRenderer(this, false);
    // A burst cut off by disabling does not resume when the object is enabled again.
    particles_.clear();
}

// Adds to the particles still in flight rather than replacing them. They start at the object's
// world position and do not follow it afterwards.
void ParticleBurst::Play() {
    Rng& rng = gameObject()->engine().random;
    const Vec2 origin = gameObject()->position();
    // The limit holds per call: 20000 becomes 10000, and a negative count becomes 0 before the
    // cast to size_t would turn it into a huge number.
    const int n = std::clamp(count, 0, kMaxCount);
    particles_.reserve(particles_.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float angle = rng.range(0.0f, 360.0f);
        // Speeds and sizes are the template's, grown or shrunk with its object like a sprite.
        const float speed = rng.range(speedMin, speedMax) * std::fabs(gameObject()->lossyScale().x);
        particles_.push_back({origin, Vec2{speed, 0}.rotated(angle), 0});
    }
}

void ParticleBurst::Update() {
    const float dt = gameObject()->engine().time.deltaTime;
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so gravity already acts in the first step: from rest,
        // gravity 10 and a step of 0.1 give a velocity of -1 and a move of -0.1.
        p.vel.y -= gravity * dt;
        p.pos += p.vel * dt;
    }
    // Reads the lifetime as it is now, so changing it also affects particles already flying.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

// ---- audio ----

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

// Restarts: the previous voice is stopped first, so a source has at most one main voice. Without a
// clip this leaves voice_ at 0, meaning none. A muted source still plays, at volume 0, so that
// unmuting can make it heard midway.
void AudioSource::Play() {
    if (!gameObject()) return;
    Engine& e = gameObject()->engine();
    if (voice_) e.stopVoice(voice_);
    voice_ = clip ? e.playVoice(clip, mute ? 0 : volume, loop, gameObject()->path()) : 0;
}

// Ends the one-shots too. Calling it again is harmless, which matters because both OnDisable and
// OnDestroy do.
void AudioSource::Stop() {
    if (!gameObject()) return;
    Engine& e = gameObject()->engine();
    if (voice_) e.stopVoice(voice_);
    voice_ = 0;
    for (auto& [v, s] : oneShots_) e.stopVoice(v);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClip* c, float scale) {
    if (!c || !gameObject()) return;
    Engine& e = gameObject()->engine();
    // Finished one-shots are dropped only here and in Stop, which keeps the list from growing with
    // every sound.
    std::erase_if(oneShots_, [&](auto& p) { return !e.voicePlaying(p.first); });
    oneShots_.push_back({e.playVoice(c, mute ? 0 : volume * scale, false, gameObject()->path()), scale});
}

// Tells of the main voice only; one-shots are not counted.
bool AudioSource::isPlaying() const {
    return voice_ && gameObject() && gameObject()->engine().voicePlaying(voice_);
}

// The stored scale lets each one-shot be worked out afresh: scale 0.4 sounds at 0.2 under volume
// 0.5 and at 0.4 under volume 1. Writing the volume or mute field directly does not reach voices
// already playing.
void AudioSource::refreshVolumes() {
    if (!gameObject()) return;
    Engine& e = gameObject()->engine();
    if (voice_) e.setVoiceVolume(voice_, mute ? 0 : volume);
    for (auto& [v, s] : oneShots_) e.setVoiceVolume(v, mute ? 0 : volume * s);
}

void AudioSource::setVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    refreshVolumes();
}

void AudioSource::setMute(bool m) {
    mute = m;
    refreshVolumes();
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

// ---- animator ----

bool Animator::GetBool(const std::string& name) const {
    auto it = parameters.find(name);
    return it != parameters.end() && it->second;
}

// The order of the states is their priority. A state with no conditions matches at any time, so it
// serves as a fallback only when listed last. If none matches, the objects and the state's clock
// stay as they were.
void Animator::Update() {
    const AnimState* chosen = nullptr;
    for (const auto& s : states) {
        bool ok = true;
        for (auto& [p, v] : s.when)
            if (GetBool(p) != v) {
                ok = false;
                break;
            }
        if (ok) {
            chosen = &s;
            break;
        }
    }
    if (!chosen) return;
    // States are told apart by name. A newly entered state is applied at time 0, without this
    // frame's delta.
    if (chosen->name != current_) {
        current_ = chosen->name;
        stateTime_ = 0;
    } else {
        stateTime_ += gameObject()->engine().time.deltaTime;
    }
    for (const auto& t : chosen->tracks) apply(t, stateTime_);
}

void Animator::apply(const AnimTrack& t, float time) {
    // k is the progress from 0 to 1. At duration 0.5, a loop at time 1.25 has k 2.5, which wraps
    // to 0.5; a pingPong at time 0.8 has 1.6, which folds back to 0.4. When both are set, loop
    // wins.
    float k = t.duration > 0 ? time / t.duration : 1;
    if (t.loop)
        k = k - std::floor(k);
    else if (t.pingPong) {
        k = std::fmod(k, 2.0f);
        if (k > 1) k = 2 - k;
    }
    k = std::clamp(k, 0.0f, 1.0f);
    GameObject& o = object();
    switch (t.property) {
        case AnimTrack::Property::Position:
            o.setLocalPosition(Vec2::lerp(t.from, t.to, k));
            break;
        case AnimTrack::Property::Scale:
            o.setLocalScale(Vec2::lerp(t.from, t.to, k));
            break;
        case AnimTrack::Property::Rotation:
            o.setLocalRotation(t.from.x + (t.to.x - t.from.x) * k);
            break;
        case AnimTrack::Property::Alpha: {
            const float a = t.from.x + (t.to.x - t.from.x) * k;
            if (auto* r = GetComponent<SpriteRenderer>()) r->color.a = a;
            break;
        }
        case AnimTrack::Property::Active:
            // Switches the children and leaves the animator's own object alone. There is no
            // blending: the `from` value holds until k reaches 1.
            for (auto* c : o.children()) c->SetActive(k >= 1 ? t.to.x > 0.5f : t.from.x > 0.5f);
            break;
    }
}

// ---- timeline ----

void TimelinePlayer::Start() {
    // A timeline already started by someone's call to Play is not rewound.
    if (playOnAwake && !playing_) Play();
}

void TimelinePlayer::Play() {
    playing_ = true;
    time_ = 0;
    // The lower bound is exclusive, so -1 lets signals at time 0 fire. This comes last so that a
    // signal which stops the player has its effect kept.
    evaluate(-1, 0);
}

// Targets keep the active state they last had.
void TimelinePlayer::Stop() {
    playing_ = false;
    time_ = 0;
}

// Only moves the play head: nothing is switched until the next Update, and signals jumped over do
// not fire.
void TimelinePlayer::setTime(float t) {
    time_ = std::clamp(t, 0.0f, duration);
}

void TimelinePlayer::Update() {
    if (!playing_) return;
    const float from = time_;
    time_ += gameObject()->engine().time.deltaTime;
    // Capped so that signals at the duration fire and later ones do not: with duration 10, a step
    // from 9.99 to 10.006 covers the times after 9.99 up to 10.
    const float to = std::min(time_, duration);
    evaluate(from, to);
    if (time_ >= duration) {
        if (loop) {
            // The overshoot is dropped, and signals at 0 fire again in the same frame as those at
            // the end.
            time_ = 0;
            evaluate(-1, 0);
        } else {
            time_ = duration;
            playing_ = false;
        }
    }
}

void TimelinePlayer::evaluate(float from, float to) {
    // The end is exclusive: 2 to 4 is on at 2 and off at 4. Where two entries share a target, the
    // later one decides. Objects are switched before signals fire, so the calls see the new state.
    for (auto& a : activations)
        if (GameObject* g = a.target.get()) g->SetActive(to >= a.start && to < a.end);
    // Signals fire once as the play head passes them.
    for (auto& s : signals)
        if (s.time > from && s.time <= to)
            for (auto& c : s.calls) c.invoke();
}

// ---- registration ----

HH_COMPONENT(Camera) {
    // The quoted names are the keys content uses, so renaming one means changing the content as
    // well.
    c.field("orthographicSize", &Camera::orthographicSize);
    c.field("depth", &Camera::depth);
    c.field("viewportPosition", &Camera::viewportPosition);
    c.field("viewportSize", &Camera::viewportSize);
    c.field("backgroundColor", &Camera::backgroundColor);
    c.field("clearBackground", &Camera::clearBackground);
    c.field("isMainCamera", &Camera::isMainCamera);
}

HH_COMPONENT(BoxCollider2D) {
    c.field("offset", &BoxCollider2D::offset);
    c.field("size", &BoxCollider2D::size);
}

HH_COMPONENT(CircleCollider2D) {
    c.field("offset", &CircleCollider2D::offset);
    c.field("radius", &CircleCollider2D::radius);
}

HH_COMPONENT(SpriteRenderer) {
    c.field("sprite", &SpriteRenderer::sprite);
    c.field("color", &SpriteRenderer::color);
    c.field("sortingLayer", &SpriteRenderer::sortingLayer);
    c.field("sortingOrder", &SpriteRenderer::sortingOrder);
    c.field("flipX", &SpriteRenderer::flipX);
    c.field("size", &SpriteRenderer::size);
}

HH_COMPONENT(LineRenderer) {
    c.field("points", &LineRenderer::points);
    c.field("useWorldSpace", &LineRenderer::useWorldSpace);
    c.field("width", &LineRenderer::width);
    c.field("color", &LineRenderer::color);
    c.field("sortingLayer", &LineRenderer::sortingLayer);
    c.field("sortingOrder", &LineRenderer::sortingOrder);
}

HH_COMPONENT(ParticleBurst) {
    c.field("count", &ParticleBurst::count);
    c.field("lifetime", &ParticleBurst::lifetime);
    c.field("speedMin", &ParticleBurst::speedMin);
    c.field("speedMax", &ParticleBurst::speedMax);
    c.field("size", &ParticleBurst::size);
    c.field("gravity", &ParticleBurst::gravity);
    c.field("startColor", &ParticleBurst::startColor);
    c.field("endColor", &ParticleBurst::endColor);
    c.field("sprite", &ParticleBurst::sprite);
    c.field("playOnEnable", &ParticleBurst::playOnEnable);
    c.field("sortingLayer", &ParticleBurst::sortingLayer);
    c.field("sortingOrder", &ParticleBurst::sortingOrder);
    c.op("Play", &ParticleBurst::Play);
    // Refuses a bad count at load; the clamp in Play covers values set later by code.
    c.check([](const ParticleBurst& self, Checks& k) {
        if (self.count < 0 || self.count > ParticleBurst::kMaxCount)
            k.problem("count", "a burst has 0 to " + std::to_string(ParticleBurst::kMaxCount) +
                                   " particles, not " + std::to_string(self.count));
    });
}

HH_COMPONENT(AudioSource) {
    c.field("clip", &AudioSource::clip);
    c.field("volume", &AudioSource::volume);
    c.field("loop", &AudioSource::loop);
    c.field("mute", &AudioSource::mute);
    c.field("playOnAwake", &AudioSource::playOnAwake);
    c.op("Play", &AudioSource::Play);
    c.op("Stop", &AudioSource::Stop);
}

HH_RECORD_NAMED(AnimTrack, "AnimTrack") {
    c.field("property", &AnimTrack::property);
    c.field("from", &AnimTrack::from);
    c.field("to", &AnimTrack::to);
    c.field("duration", &AnimTrack::duration);
    c.field("loop", &AnimTrack::loop);
    c.field("pingPong", &AnimTrack::pingPong);
}

HH_RECORD_NAMED(AnimState, "AnimState") {
    // Required because the Animator recognises a change of state by its name.
    c.field("name", &AnimState::name, Required);
    c.field("when", &AnimState::when);
    c.field("tracks", &AnimState::tracks);
}

HH_COMPONENT(Animator) {
    c.field("parameters", &Animator::parameters);
    c.field("states", &Animator::states);
    c.op("SetTrue", &Animator::SetTrue);
    c.op("SetFalse", &Animator::SetFalse);
}

HH_RECORD_NAMED(TimelineActivation, "TimelineActivation") {
    c.field("target", &TimelineActivation::target, Required);
    // With both times left at 0 the span is empty and the target is kept off.
    c.field("start", &TimelineActivation::start);
    c.field("end", &TimelineActivation::end);
}

HH_RECORD_NAMED(TimelineSignal, "TimelineSignal") {
    c.field("time", &TimelineSignal::time, Required);
    c.field("calls", &TimelineSignal::calls, Required);
}

HH_COMPONENT(TimelinePlayer) {
    c.field("duration", &TimelinePlayer::duration);
    c.field("playOnAwake", &TimelinePlayer::playOnAwake);
    c.field("loop", &TimelinePlayer::loop);
    c.field("activations", &TimelinePlayer::activations);
    c.field("signals", &TimelinePlayer::signals);
    c.op("Play", &TimelinePlayer::Play);
    c.op("Stop", &TimelinePlayer::Stop);
}

}  // namespace eng
