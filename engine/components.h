#pragma once
// The engine's built-in components: cameras, colliders, renderers, audio sources, animation.
#include <map>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace eng {

// An orthographic camera: orthographicSize is half the view height in world units.
class Camera final : public Component {
  public:
    float orthographicSize = 5;
    float depth = 0;              // higher is drawn later (in front)
    Vec2 viewportPosition{0, 0};  // normalised, origin bottom left
    Vec2 viewportSize{1, 1};
    Color backgroundColor = Color::black();
    bool clearBackground = true;
    bool isMainCamera = false;  // tagged as the main camera

    bool rendering() const { return isActiveAndEnabled(); }
    Rect pixelRect() const;  // screen pixels, origin top left
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;  // screenMap().toScreen(world)
    // World points to screen points with the camera as it stands, worked out once for the many
    // points of a frame.
    struct ScreenMap {
        Rect view;               // the camera's pixelRect
        float ppu = 0;           // screen pixels per world unit
        Vec2 position;           // the camera's, in the world
        float rotation = 0;      // the camera's, world degrees
        float cos = 1, sin = 0;  // of the turn from the world to the camera
        Vec2 toScreen(Vec2 world) const {
            Vec2 local = world - position;
            if (rotation != 0) local = {local.x * cos - local.y * sin, local.x * sin + local.y * cos};
            const Vec2 c = view.center();
            return {c.x + local.x * ppu, c.y - local.y * ppu};
        }
    };
    ScreenMap screenMap() const;
    float aspect() const;
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

class Collider2D : public Component {
  public:
    Vec2 offset;
    bool OverlapPoint(Vec2 world) const;
    Rect worldBounds() const;
    int sortKeyLayer() const;  // taken from a renderer on the same object
    int sortKeyOrder() const;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    virtual bool containsLocal(Vec2 local) const = 0;
    virtual Rect localBounds() const = 0;
};

class BoxCollider2D final : public Collider2D {
  public:
    Vec2 size{1, 1};

  protected:
    bool containsLocal(Vec2 p) const override;
    Rect localBounds() const override;
};

class CircleCollider2D final : public Collider2D {
  public:
    float radius = 0.5f;

  protected:
    bool containsLocal(Vec2 p) const override;
    Rect localBounds() const override;
};

class SpriteRenderer final : public Component {
  public:
    const Sprite* sprite = nullptr;
    Color color = Color::white();
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool flipX = false;
    Vec2 size{0, 0};  // world units; 0: the sprite's own size
    void OnEnable() override;
    void OnDisable() override;
};

class LineRenderer final : public Component {
  public:
    std::vector<Vec2> points;
    bool useWorldSpace = false;
    float width = 0.05f;  // world units
    Color color = Color::white();
    int sortingLayer = 0;
    int sortingOrder = 0;
    int positionCount() const { return static_cast<int>(points.size()); }
    void SetPositionCount(int n) { points.resize(n > 0 ? n : 0); }
    void SetPosition(int i, Vec2 p) {
        if (i >= 0 && i < positionCount()) points[i] = p;
    }
    void OnEnable() override;
    void OnDisable() override;
};

// A burst of particles: Play() emits `count` particles that fly out and fade over their lifetime.
class ParticleBurst final : public Component {
  public:
    // Particles of one burst: content asking for more is refused, and a burst never makes more.
    static constexpr int kMaxCount = 10000;
    int count = 20;
    float lifetime = 0.6f;
    float speedMin = 1, speedMax = 3;  // world units per second
    float size = 0.1f;
    float gravity = 0;
    Color startColor = Color::white();
    Color endColor = Color::clear();
    const Sprite* sprite = nullptr;
    bool playOnEnable = false;
    int sortingLayer = 0;
    int sortingOrder = 10;

    void Play();
    void Stop() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    struct Particle {
        Vec2 pos, vel;
        float age;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    std::vector<Particle> particles_;
};

class AudioSource final : public Component {
  public:
    const AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip* c, float volumeScale = 1);
    bool isPlaying() const;
    void setVolume(float v);
    void setMute(bool m);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void refreshVolumes();
    uint64_t voice_ = 0;
    std::vector<std::pair<uint64_t, float>> oneShots_;  // voice, scale
};

// A property animation played by the Animator while its state is current.
struct AnimTrack {
    enum class Property { Position, Scale, Rotation, Alpha, Active };
    Property property = Property::Position;
    Vec2 from, to;  // Position, Scale; from.x / to.x for Rotation and Alpha; Active: to.x > 0.5
    float duration = 0.5f;
    bool loop = false;
    bool pingPong = false;
};

struct AnimState {
    std::string name;
    std::map<std::string, bool> when;  // every listed parameter must have this value
    std::vector<AnimTrack> tracks;
};

// Plays the first state whose conditions on the named boolean parameters hold.
class Animator final : public Component {
  public:
    std::map<std::string, bool> parameters;
    std::vector<AnimState> states;

    void SetBool(const std::string& name, bool v) { parameters[name] = v; }
    void SetTrue(const std::string& name) { parameters[name] = true; }
    void SetFalse(const std::string& name) { parameters[name] = false; }
    bool GetBool(const std::string& name) const;
    const std::string& currentState() const { return current_; }

    void Update() override;

  private:
    void apply(const AnimTrack& t, float time);
    std::string current_;
    float stateTime_ = 0;
};

// A timeline: objects shown between two times, and named signals that call a component operation.
struct TimelineActivation {
    Ref<GameObject> target;
    float start = 0, end = 0;
};
struct TimelineSignal {
    float time = 0;
    std::vector<Call> calls;
};

class TimelinePlayer final : public Component {
  public:
    float duration = 10;
    bool playOnAwake = false;
    bool loop = false;
    std::vector<TimelineActivation> activations;
    std::vector<TimelineSignal> signals;

    void Play();
    void Stop();
    void Pause() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    void setTime(float t);

    void Start() override;
    void Update() override;

  private:
    void evaluate(float from, float to);
    bool playing_ = false;
    float time_ = 0;
};

}  // namespace eng

HH_INLINE_RECORD(eng::AnimTrack)
HH_INLINE_RECORD(eng::AnimState)
HH_INLINE_RECORD(eng::TimelineActivation)
HH_INLINE_RECORD(eng::TimelineSignal)
HH_ENUM(eng::AnimTrack::Property, {{"position", eng::AnimTrack::Property::Position},
                                   {"scale", eng::AnimTrack::Property::Scale},
                                   {"rotation", eng::AnimTrack::Property::Rotation},
                                   {"alpha", eng::AnimTrack::Property::Alpha},
                                   {"active", eng::AnimTrack::Property::Active}})
