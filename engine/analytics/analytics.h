#pragma once
// The embedded analytics service: each event, with its string parameters, becomes one JSON line
// appended to analytics.jsonl in the data folder. Its dependency check (can that file be written?)
// runs on a worker thread and hands its status to the main loop through an atomic flag.
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace eng::analytics {

inline constexpr const char* kFileName = "analytics.jsonl";
inline constexpr const char* kAvailable = "available";

class Service {
  public:
    // `dataDir` empty: no data folder, so nothing can be written (the check says so).
    explicit Service(std::string dataDir);
    ~Service();  // waits for a check still running
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Starts the check off the main loop: makes the data folder where it is missing and opens the
    // file for appending. A second call while one runs does nothing.
    void CheckDependenciesAsync();
    // The check's status once, when it has finished: "available", or "unavailable_..." with the
    // reason. Nothing before that and after it was taken.
    std::optional<std::string> TakeCheckResult();
    bool checking() const { return worker_.joinable() && !done_.load(std::memory_order_acquire); }

    // Appends {"event":NAME,"parameters":{...}} as one line; false with the reason when it could not.
    bool LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters,
                  std::string* error = nullptr);
    const std::string& file() const { return file_; }

    // The check itself, synchronous (what the worker runs).
    static std::string Check(const std::string& dataDir);

  private:
    std::string dir_;
    std::string file_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    std::string status_;  // written by the worker before done_ is set
    bool taken_ = false;
};

}  // namespace eng::analytics
