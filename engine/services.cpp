/*
 * Gives game code static access to the running engine's clock, input, screen, randomness and log,
 * and implements preferences, the trace and several engine services. Most static calls hold
 * nothing themselves and look up the current engine, so they need one to exist. Preferences load
 * into a typed map, change only there, and reach the disk when Save runs. Trace events become
 * single JSON lines, kept in a bounded list that can be searched and, if a file is open, written
 * there too. The engine methods at the end deal with the system: network state, links opened by a
 * child process, vibration and logging.
 */
#include "engine/services.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/persist/atomic_file.h"

// POSIX has the program declare this variable itself; openURL passes it to ChildEnvironment.
extern char** environ;

namespace eng {

const char* platformName(Platform p) {
    switch (p) {
        case Platform::Desktop:
            return "desktop";
        case Platform::Android:
            return "android";
        case Platform::IPhone:
            return "iphone";
    }
    // Reached only by a value outside the enum, which is treated as a desktop.
    return "desktop";
}

// ---- static fronts ----

float Time::deltaTime() {
    return Engine::current().time.deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::current().time.unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return Engine::current().time.fixedDeltaTime;
}
double Time::time() {
    return Engine::current().time.time;
}
double Time::unscaledTime() {
    return Engine::current().time.unscaledTime;
}
float Time::timeScale() {
    return Engine::current().time.timeScale;
}
void Time::setTimeScale(float s) {
    // A negative scale becomes 0, so game time can be stopped but not run backwards.
    Engine::current().time.timeScale = std::max(0.0f, s);
}
uint64_t Time::frameCount() {
    return Engine::current().time.frameCount;
}
int Time::targetFrameRate() {
    return Engine::current().time.targetFrameRate;
}
void Time::setTargetFrameRate(int fps) {
    Engine::current().time.targetFrameRate = fps;
}

bool Input::GetPointerDown() {
    return Engine::current().input.pointerDown;
}
bool Input::GetPointer() {
    return Engine::current().input.pointerHeld;
}
bool Input::GetPointerUp() {
    return Engine::current().input.pointerUp;
}
Vec2 Input::pointerPosition() {
    return Engine::current().input.pointerPosition;
}
bool Input::GetBackUp() {
    return Engine::current().input.backUp;
}

int Screen::width() {
    // The cast cuts off the fraction: a width of 719.6 is reported as 719.
    return static_cast<int>(Engine::current().screenSize().x);
}
int Screen::height() {
    return static_cast<int>(Engine::current().screenSize().y);
}
Rect Screen::safeArea() {
    return Engine::current().safeArea();
}
int Screen::sleepTimeout() {
    return Engine::current().sleepTimeout;
}
void Screen::setSleepTimeout(int s) {
    Engine& e = Engine::current();
    e.sleepTimeout = s;
    // The backend is told only whether the screen must stay awake, so any value but NeverSleep
    // releases it. The number itself is stored even when there is no backend.
    if (e.backend()) e.backend()->setKeepAwake(s == NeverSleep);
}

Platform App::platform() {
    return Engine::current().config().platform;
}
std::string App::version() {
    return HH_VERSION;
}
std::string App::dataPath() {
    return Engine::current().config().dataDir;
}
std::string App::persistentDataPath() {
    return Engine::current().config().dataDir;
}
Reachability App::internetReachability() {
    return Engine::current().reachability();
}
void App::OpenURL(const std::string& url) {
    Engine::current().openURL(url);
}
void App::Quit() {
    Engine::current().requestQuit(0);
}

int Random::Range(int a, int b) {
    return Engine::current().random.range(a, b);
}
float Random::Range(float a, float b) {
    return Engine::current().random.range(a, b);
}

void Log::Debug(const std::string& msg) {
    // Logging can be called before an engine exists or after it is gone. A debug line is then
    // dropped, while an error still goes to stderr.
    if (auto* e = Engine::currentOrNull()) e->logDebug(msg);
}
void Log::Error(const std::string& msg) {
    if (auto* e = Engine::currentOrNull())
        e->logError(msg);
    else
        std::fprintf(stderr, "error: %s\n", msg.c_str());
}

void Device::Vibrate() {
    Engine::current().vibrate();
}

Prefs& PlayerPrefs() {
    return Engine::current().prefs;
}

// ---- random ----

int Rng::range(int a, int b) {
    // The upper end is excluded: range(0, 3) gives 0, 1 or 2. An empty or reversed range returns a
    // without drawing a number, so it does not move a seeded sequence on. The test also keeps b -
    // 1 from overflowing, since b is greater than a there.
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(gen_);
}

float Rng::range(float a, float b) {
    // Guards the distribution, which requires its bounds in order; as with integers, nothing is
    // drawn here.
    if (b <= a) return a;
    std::uniform_real_distribution<float> d(a, b);
    return d(gen_);
}

// ---- prefs ----

void Prefs::open(const std::string& file) {
    file_ = file;
    // Cleared before reading, so whichever way the read fails the game starts with no stored
    // preferences and the getters answer their defaults.
    values_.clear();
    RemoveStaleTemporaryFiles(file);  // a flush cut short by the end of the process
    const FileReadResult read = ReadFileLimited(file, kMaxFileBytes);
    // A missing file is normal on a first run and is not logged.
    if (read.status == FileReadResult::Missing) return;
    if (read.status != FileReadResult::Ok) {
        Log::Error("preferences file " + file + " was ignored (" + read.error + ")");
        return;
    }
    // The parser's own messages quote the bytes around the fault; only the position goes to the log.
    nlohmann::json j;
    std::string why;
    try {
        j = nlohmann::json::parse(read.data);
        if (!j.is_object()) why = "not a JSON object";
    } catch (const nlohmann::json::parse_error& e) {
        // This handler has to come before the one for std::exception, its base class, or the byte
        // position would be lost.
        why = "not valid JSON at byte " + std::to_string(e.byte);
    } catch (const std::exception&) {
        why = "not valid JSON";
    }
    if (!why.empty()) {
        Log::Error("preferences file " + file + " is damaged and was ignored (" + why + ")");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Integers are tested first because is_number is true for them as well. 3 becomes an int
        // and 3.5 a float; a float of 2 is saved as 2.0 and so comes back as a float. Booleans,
        // nulls, arrays and objects are left out.
        if (it->is_number_integer())
            values_[it.key()] = it->get<int>();
        else if (it->is_number())
            values_[it.key()] = it->get<float>();
        else if (it->is_string())
            values_[it.key()] = it->get<std::string>();
    }
}

void Prefs::SetInt(const std::string& k, int v) {
    values_[k] = v;
    dirty_ = true;
}
void Prefs::SetFloat(const std::string& k, float v) {
    values_[k] = v;
    dirty_ = true;
}
void Prefs::SetString(const std::string& k, const std::string& v) {
    values_[k] = v;
    dirty_ = true;
}

// The stored type must match, with no conversion: after SetFloat("v", 2), GetInt("v", 7) answers
// 7. GetFloat and GetString are just as strict.
int Prefs::GetInt(const std::string& k, int def) const {
    auto it = values_.find(k);
    if (it == values_.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return def;
}

float Prefs::GetFloat(const std::string& k, float def) const {
    auto it = values_.find(k);
    if (it == values_.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return def;
}

std::string Prefs::GetString(const std::string& k, const std::string& def) const {
    auto it = values_.find(k);
    if (it == values_.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}

bool Prefs::HasKey(const std::string& k) const {
    return values_.count(k) > 0;
}
void Prefs::DeleteKey(const std::string& k) {
    // Deleting an absent key does not ask for a write, and the |= keeps a change that was already
    // waiting.
    dirty_ |= values_.erase(k) > 0;
}
void Prefs::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

// Answers true when there is nothing to write or no file was set. After a failed write dirty_
// stays true, so the next call tries again.
bool Prefs::Save() {
    if (file_.empty() || !dirty_) return true;
    nlohmann::json j = nlohmann::json::object();
    // Each value is stored as its own JSON type, which is what lets open() restore the same type.
    for (auto& [k, v] : values_) std::visit([&j, &key = k](auto& x) { j[key] = x; }, v);
    // Text that is not UTF-8 is replaced rather than thrown on: a preference never stops the game.
    const FileWriteResult written =
        WriteFileAtomically(file_, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    if (!written) {
        Log::Error("cannot write the preferences file " + file_ + ": " + written.error);
        return false;
    }
    dirty_ = false;
    return true;
}

// ---- trace ----

Trace::~Trace() {
    close();
}

bool Trace::open(const std::string& path) {
    // Closes an earlier trace file first, so its handle does not leak; mode "w" then empties the
    // new one.
    close();
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::close() {
    if (file_) std::fclose(file_);
    // Makes a second close harmless, such as an explicit one followed by the destructor's.
    file_ = nullptr;
}

std::string Trace::quote(const std::string& s) {
    // Returns the text with its surrounding quotes and escapes. Bytes that are not UTF-8 are
    // replaced instead of making dump throw. emit and matches both use it, so they spell a string
    // the same way.
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Trace::emit(const std::string& event, std::initializer_list<Field> fields) {
    emit(event, std::vector<Field>(fields));
}

// The line is put together by hand with a fixed order and no spaces, and matches and events search
// for exactly that text. A change of layout here has to be made there too.
void Trace::emit(const std::string& event, const std::vector<Field>& fields) {
    std::ostringstream os;
    char t[32];
    std::snprintf(t, sizeof t, "%.4f", time_ ? time_->time : 0.0);
    os << "{\"frame\":" << (time_ ? time_->frameCount : 0) << ",\"time\":" << t
       << ",\"event\":" << quote(event);
    for (auto& [k, v] : fields) {
        os << "," << quote(k) << ":";
        std::visit(
            [&](auto& x) {
                using X = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<X, std::nullptr_t>)
                    os << "null";
                else if constexpr (std::is_same_v<X, bool>)
                    os << (x ? "true" : "false");
                else if constexpr (std::is_same_v<X, int64_t>)
                    os << x;
                else if constexpr (std::is_same_v<X, double>) {
                    char b[32];
                    // JSON has no infinity or NaN, so those are written as 0. Six significant
                    // digits are kept: 1234567.0 becomes 1.23457e+06, and a search has to use that
                    // form.
                    std::snprintf(b, sizeof b, "%.6g", std::isfinite(x) ? x : 0.0);
                    os << b;
                } else
                    os << quote(x);
            },
            v);
    }
    os << "}";
    // The file keeps everything; memory keeps the recent part of a long session.
    if (lines_.size() >= kMaxLinesInMemory)
        lines_.erase(lines_.begin(), lines_.begin() + kMaxLinesInMemory / 2);
    lines_.push_back(os.str());
    // Counts lines since the start, including those dropped from memory, so an index a script
    // remembers keeps its meaning.
    ++emitted_;
    if (file_) {
        std::fputs(lines_.back().c_str(), file_);
        std::fputc('\n', file_);
        // Without the flush the latest lines could sit in the stdio buffer and be lost if the
        // process died.
        std::fflush(file_);
    }
}

const std::string* Trace::lineAt(uint64_t index) const {
    // Index of the oldest line still held. With 1000 emitted and 600 in memory it is 400: index
    // 400 is lines_[0], while 399 and 1000 give null. The returned pointer lasts only until the
    // next emit, which may move or erase the lines.
    const uint64_t first = emitted_ - lines_.size();
    if (index < first || index >= emitted_) return nullptr;
    return &lines_[static_cast<size_t>(index - first)];
}

bool Trace::matches(const std::string& line, const std::string& event,
                    const std::vector<std::pair<std::string, std::string>>& fields) {
    // The character after the match must end the value, so a search for 1 does not accept 12.
    auto has = [&](const std::string& needle) {
        const size_t at = line.find(needle);
        return at != std::string::npos &&
               (line[at + needle.size()] == ',' || line[at + needle.size()] == '}');
    };
    if (!has(",\"event\":" + quote(event))) return false;
    // Wanted values arrive as text, so each is tried quoted and bare: count=3 matches both "3" and
    // 3.
    for (auto& [k, v] : fields)
        if (!has("," + quote(k) + ":" + quote(v)) && !has("," + quote(k) + ":" + v)) return false;
    return true;
}

// Searches only the lines still in memory; older ones may have been dropped.
std::vector<std::string> Trace::events(const std::string& event) const {
    std::vector<std::string> out;
    const std::string needle = ",\"event\":" + quote(event);
    for (auto& l : lines_) {
        const size_t at = l.find(needle);
        if (at != std::string::npos && (l[at + needle.size()] == ',' || l[at + needle.size()] == '}'))
            out.push_back(l);
    }
    return out;
}

// ---- engine services ----

Reachability Engine::reachability() const {
    // The override wins over the real network: 1 means offline, 0 means online, and another value
    // lets the interfaces decide.
    if (offlineOverride_ == 1) return Reachability::NotReachable;
    if (offlineOverride_ == 0) return Reachability::ViaLocalArea;
    // Usable network: some interface other than loopback is up. Nothing is sent.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs may list an interface without an address, and reading its family would then
        // go through a null pointer.
        if (!a->ifa_addr) continue;
        const int fam = a->ifa_addr->sa_family;
        if (fam != AF_INET && fam != AF_INET6) continue;
        // Up means enabled and running means the link is working; a cable pulled out can leave the
        // first set without the second.
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) {
            up = true;
            // Leaves the loop instead of the function, so that the list is still freed below.
            break;
        }
    }
    freeifaddrs(list);
    return up ? Reachability::ViaLocalArea : Reachability::NotReachable;
}

void Engine::openURL(const std::string& url) {
    // Recorded ahead of the checks below, so even a link that is refused or not opened shows up in
    // the list and the trace.
    openedUrls_.push_back(url);
    trace.emit("url", {{"url", url}});
    // Only a real desktop run opens links; headless runs and the simulated phones record them.
    if (!backend_ || cfg_.platform != Platform::Desktop || std::string(backend_->name()) == "headless")
        return;
    // The URL is one argument of xdg-open, never a shell command line; one that starts with '-' would
    // read as an option, so it is refused.
    if (url.empty() || url[0] == '-') {
        logError("refusing to open a link that is not a URL");
        return;
    }
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    // Owns the strings that envp points into, so it must stay alive and unchanged until the spawn
    // call has returned.
    std::vector<std::string> env = ChildEnvironment(environ);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& v : env) envp.push_back(v.data());
    // The spawn call finds the end of the list by this null entry.
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Sends the child's output and error streams to /dev/null, so its messages do not mix with the
    // game's own.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and does not report through errno, which is why
    // rc goes to strerror.
    const int rc = posix_spawnp(&pid, "xdg-open", &fa, nullptr, const_cast<char* const*>(argv), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        logError(std::string("cannot open the link: xdg-open: ") + std::strerror(rc));
    else
        spawned_.push_back(pid);
    reapChildren();
}

// Copies the environment without the variables that start with the 13-character prefix, so a child
// does not inherit them. A null list gives an empty result.
std::vector<std::string> ChildEnvironment(char* const* env) {
    std::vector<std::string> out;
    for (char* const* v = env; v && *v; ++v)
        if (std::strncmp(*v, "HOLLOW_HOUSE_", 13) != 0) out.emplace_back(*v);
    return out;
}

void Engine::reapChildren() {
    // xdg-open returns quickly; collect it without ever waiting on the main loop.
    std::erase_if(spawned_, [](pid_t pid) {
        int status = 0;
        // With WNOHANG, 0 means the child is still running and its entry stays for a later call.
        // Its pid (collected) or -1 (nothing to wait for) removes the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

void Engine::vibrate() {
    // Counted and traced even without a backend, so a run with no device still shows the request.
    ++vibrations_;
    trace.emit("vibrate");
    if (backend_) backend_->vibrate();
}

namespace {
// Drops the older half at once, so the costly shift of the vector happens rarely and not on each
// line. With a limit of 1000, adding to a full list leaves 501.
void keepRecent(std::vector<std::string>& lines, std::string line) {
    if (lines.size() >= Engine::kMaxLogLinesInMemory)
        lines.erase(lines.begin(), lines.begin() + Engine::kMaxLogLinesInMemory / 2);
    lines.push_back(std::move(line));
}
}  // namespace

void Engine::logDebug(const std::string& msg) {
    keepRecent(logLines_, msg);
    if (logFile_) {
        std::fprintf(logFile_, "%s\n", msg.c_str());
        std::fflush(logFile_);
    }
    // Debug lines reach stderr only when the configuration asks for it, unlike those of logError,
    // which go there in any case.
    if (cfg_.logToStderr) std::fprintf(stderr, "%s\n", msg.c_str());
}

void Engine::logError(const std::string& msg) {
    keepRecent(logLines_, "error: " + msg);
    if (logFile_) {
        std::fprintf(logFile_, "error: %s\n", msg.c_str());
        std::fflush(logFile_);
    }
    std::fprintf(stderr, "error: %s\n", msg.c_str());
}

}  // namespace eng
