#pragma once
// The event trace: one JSON object a line with the frame, the game time and the event.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

struct TimeState;

class Trace {
  public:
    using Value = std::variant<std::nullptr_t, bool, int64_t, double, std::string>;
    using Field = std::pair<std::string, Value>;

    ~Trace();
    bool open(const std::string& path);  // false if the file cannot be created
    void close();                        // later lines are kept in memory only
    void attach(const TimeState* time) { time_ = time; }
    // Records {"frame":N,"time":T,"event":EVENT, fields...}.
    void emit(const std::string& event, std::initializer_list<Field> fields = {});
    void emit(const std::string& event, const std::vector<Field>& fields);
    const std::vector<std::string>& lines() const { return lines_; }
    // Recorded events named EVENT (as JSON lines).
    std::vector<std::string> events(const std::string& event) const;
    size_t count(const std::string& event) const { return events(event).size(); }
    void clear() { lines_.clear(); }
    // Lines emitted since the start, also those no longer kept in memory; with lineAt, a reader
    // can watch for what comes after a point it remembers.
    uint64_t emitted() const { return emitted_; }
    // The line emitted as number `index` (from 0), or null when it is no longer kept.
    const std::string* lineAt(uint64_t index) const;
    // Whether a line is event EVENT and holds every FIELD=VALUE (a string value matches its text, a
    // number or boolean its JSON form).
    static bool matches(const std::string& line, const std::string& event,
                        const std::vector<std::pair<std::string, std::string>>& fields);
    static std::string quote(const std::string& s);
    static constexpr size_t kMaxLinesInMemory = 100000;

  private:
    FILE* file_ = nullptr;
    const TimeState* time_ = nullptr;
    std::vector<std::string> lines_;
    uint64_t emitted_ = 0;
};

}  // namespace eng
