#pragma once
// Engine services the game reads through small static fronts: Time, Input, Screen, App, Prefs,
// Random, Log, Device, Physics2D. Each forwards to the running Engine.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/time.h"

namespace eng {

enum class Platform { Desktop, Android, IPhone };
const char* platformName(Platform p);

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

// Key-value preferences, kept in memory and flushed to a JSON file by Save() (and at quit).
class Prefs {
  public:
    void open(const std::string& file);  // reads the file if present; a damaged file is logged and ignored
    void SetInt(const std::string& key, int v);
    int GetInt(const std::string& key, int def = 0) const;
    void SetFloat(const std::string& key, float v);
    float GetFloat(const std::string& key, float def = 0) const;
    void SetString(const std::string& key, const std::string& v);
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    bool Save();  // false (and an error logged) if the file could not be written
    const std::string& file() const { return file_; }
    // A larger file is ignored unread: the game keeps a handful of small values here.
    static constexpr size_t kMaxFileBytes = 256 * 1024;

  private:
    using Value = std::variant<int, float, std::string>;
    std::map<std::string, Value> values_;
    std::string file_;
    bool dirty_ = false;
};

// Seedable uniform random numbers.
class Rng {
  public:
    void seed(uint64_t s) { gen_.seed(s); }
    int range(int minInclusive, int maxExclusive);  // minInclusive when the range is empty
    float range(float minInclusive, float maxInclusive);
    std::mt19937_64& generator() { return gen_; }

  private:
    std::mt19937_64 gen_{12345};
};

struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void setTimeScale(float s);
    static uint64_t frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

struct Input {
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();
    static Vec2 pointerPosition();  // screen pixels, origin top left
    static bool GetBackUp();
};

struct Screen {
    static int width();
    static int height();
    static Rect safeArea();  // screen pixels, origin bottom left, as device APIs report it
    static int sleepTimeout();
    static void setSleepTimeout(int seconds);  // NeverSleep keeps the screen awake
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

struct App {
    static Platform platform();
    static std::string version();
    static std::string dataPath();
    static std::string persistentDataPath();
    static Reachability internetReachability();
    static void OpenURL(const std::string& url);
    static void Quit();
};

struct Random {
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
};

struct Log {
    static void Debug(const std::string& msg);
    static void Error(const std::string& msg);
};

struct Device {
    static void Vibrate();
};

Prefs& PlayerPrefs();

// The environment a program the game starts (the link opener) gets: ours without the game's own
// settings, HOLLOW_HOUSE_*, which hold secrets such as the save key and the mail password.
std::vector<std::string> ChildEnvironment(char* const* env);

}  // namespace eng
