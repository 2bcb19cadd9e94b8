/*
 * Appends analytics events to a file as JSON lines and checks on a worker thread whether that file
 * can be opened. The check leaves its text in status_ and then raises done_; the main loop polls
 * TakeCheckResult, which joins the worker and hands the text over once. LogEvent does not wait for
 * the check and opens the file anew for each event.
 */
#include "engine/analytics/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/persist/atomic_file.h"

namespace eng::analytics {

namespace {

std::string joinPath(const std::string& dir) {
    return dir.empty() ? std::string() : dir + "/" + kFileName;
}

}  // namespace

Service::Service(std::string dataDir) : dir_(std::move(dataDir)), file_(joinPath(dir_)) {}

Service::~Service() {
    if (worker_.joinable()) worker_.join();
}

std::string Service::Check(const std::string& dataDir) {
    if (dataDir.empty()) return "unavailable_no_data_folder";
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) return "unavailable_cannot_create_data_folder (" + ec.message() + ")";
    std::string why;
    const int fd = OpenFileForAppend(joinPath(dataDir), &why);
    if (fd < 0) return "unavailable_cannot_write (" + joinPath(dataDir) + ": " + why + ")";
    ::close(fd);
    return kAvailable;
}

void Service::CheckDependenciesAsync() {
    if (checking()) return;
    // Joins a finished check whose result was not taken: assigning to a thread that is still
    // joinable would end the program.
    if (worker_.joinable()) worker_.join();
    // Lowered before the new thread starts, or the previous check's flag would make this one look
    // finished.
    done_.store(false, std::memory_order_release);
    taken_ = false;
    worker_ = std::thread([this] {
        status_ = Check(dir_);
        // Raised after status_ is written; the release here and the acquire in TakeCheckResult
        // make the text visible to the reader.
        done_.store(true, std::memory_order_release);
    });
}

std::optional<std::string> Service::TakeCheckResult() {
    if (taken_ || !worker_.joinable() || !done_.load(std::memory_order_acquire)) return std::nullopt;
    worker_.join();
    taken_ = true;
    return status_;
}

bool Service::LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters,
                       std::string* error) {
    auto failed = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (file_.empty()) return failed("no data folder");
    nlohmann::json line = {{"event", name}, {"parameters", nlohmann::json::object()}};
    for (const auto& [key, value] : parameters) line["parameters"][key] = value;
    // Text that is not UTF-8 is replaced rather than refused: the event still counts.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string why;
    const int fd = OpenFileForAppend(file_, &why);
    if (fd < 0) return failed(file_ + ": " + why);
    // One write per line, so lines of two writers never interleave.
    const ssize_t n = ::write(fd, text.data(), text.size());
    // Saved at once, since close may overwrite errno.
    const int writeErr = errno;
    ::close(fd);
    if (n != static_cast<ssize_t>(text.size()))
        return failed(file_ + ": " + (n < 0 ? std::strerror(writeErr) : "short write"));
    return true;
}

}  // namespace eng::analytics
