/*
 * Gives the mail tests a real SMTP peer and two ports that fail in known ways. Server's
 * constructor looks for a fitting Python, makes a certificate, starts the script as a child
 * process and polls for a file with the two port numbers. From then on, script and tests meet only
 * in one temporary folder, where mails are numbered from 1. Trouble up to and including the spawn
 * gives a skip reason, and trouble after it gives a failure, so a machine without the tools is
 * told apart from a server that breaks. The other helpers supply a port nobody listens on and one
 * that connects but stays silent.
 */
#pragma once
// A loopback mail server for the mail tests: python3-aiosmtpd with a self-signed certificate made by
// the openssl command line. One process runs two servers on free 127.0.0.1 ports: "tls" (STARTTLS
// required, then a login) and "plain" (no STARTTLS at all). Every accepted mail is written into the
// server's folder as mail-N.eml (the bytes after DATA) and mail-N.env (sender, then recipients).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_content.h"

// POSIX leaves this declaration to the program. Both spawn calls pass it on, so the children
// inherit the test's environment.
extern char** environ;

namespace hhmail {

inline const char* kServerScript = R"PY(
import os, socket, ssl, sys, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, cert, key, user, password = sys.argv[1:6]

def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port

class Keep:
    count = 0
    async def handle_DATA(self, server, session, envelope):
        Keep.count += 1
        base = os.path.join(folder, "mail-%d" % Keep.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".tmp", "w") as f:
            f.write("\n".join([envelope.mail_from] + list(envelope.rcpt_tos)) + "\n")
        os.rename(base + ".tmp", base + ".env")
        return "250 OK"

def login(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
          and auth_data.password.decode() == password)
    # handled=False: the server answers a refusal with 535 itself.
    return AuthResult(success=ok, handled=False)

context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
tls = Controller(Keep(), hostname="127.0.0.1", port=free_port(), tls_context=context,
                 require_starttls=True, authenticator=login, auth_required=True)
plain = Controller(Keep(), hostname="127.0.0.1", port=free_port(), authenticator=login,
                   auth_required=True, auth_require_tls=False)
tls.start()
plain.start()
with open(os.path.join(folder, "ports.tmp"), "w") as f:
    f.write("%d %d\n" % (tls.port, plain.port))
os.rename(os.path.join(folder, "ports.tmp"), os.path.join(folder, "ports"))
while True:
    time.sleep(1)
)PY";

// Runs a program (no shell) with its output into `log`; its exit status, or -1.
inline int run(const std::vector<std::string>& args, const std::string& log) {
    // The spawn call wants a null-terminated array of char pointers. They point into args, which
    // therefore has to stay unchanged until the spawn.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Appending lets several runs share one log: each Python probe and then openssl add to
    // setup.log.
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in the order they were added. Were this one first, stderr would follow the
    // parent's old stdout and not the log.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    // The error number is the return value, not errno. A program that cannot be executed may
    // instead show up as a child that exits with 127, so callers test for 0 and nothing finer.
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A python3 on the PATH that has aiosmtpd (several may be installed side by side).
inline std::string findPython(const std::string& log) {
    // An unset PATH is treated as an empty one: the loop finds nothing and the result is an empty
    // string.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/python3";
        if (access(candidate.c_str(), X_OK) != 0) continue;
        // The import itself is the test. With two python3 on the PATH and aiosmtpd only in the
        // second, the first exits non-zero and the second is returned.
        if (run({candidate, "-c", "import aiosmtpd"}, log) == 0) return candidate;
    }
    return {};
}

// A port on 127.0.0.1 that nothing listens on (right after the call).
inline int closedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the zeroed address is 0, which asks the kernel for a free one; getsockname then
    // reads which it chose. Without listen(), a connection to it is refused.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

// A listener that completes connections (the kernel's backlog) and never says a word.
class SilentListener {
  public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // accept() is never called. The kernel still completes the handshake for queued clients,
        // so a client sees a connection and then waits for a greeting.
        listen(fd_, 8);
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
    }
    ~SilentListener() { close(fd_); }
    // The destructor closes the descriptor, so a copy would close it twice.
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }
    // Whether a connection is waiting to be accepted.
    bool connected() const {
        fd_set r;
        FD_ZERO(&r);
        FD_SET(fd_, &r);
        // A zero time-out makes select a poll that returns at once. A listening socket counts as
        // readable when a connection is queued.
        timeval tv{0, 0};
        return select(fd_ + 1, &r, nullptr, nullptr, &tv) > 0;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

class Server {
  public:
    static constexpr const char* kUser = "mailer@hollowhouse.test";
    // Tests search logs and traces for this text, so it must be a string that would not turn up
    // there by chance.
    static constexpr const char* kPassword = "Pa55-w0rd-never-logged";

    // Empty `skipReason()` when the server runs.
    Server() {
        const std::string log = dir.path() + "/setup.log";
        const std::string python = findPython(log);
        if (python.empty()) {
            skip_ = "no python3 with aiosmtpd on the PATH";
            return;
        }
        cert = dir.path() + "/cert.pem";
        key_ = dir.path() + "/key.pem";
        if (run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                 "-nodes", "-keyout", key_, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                 "subjectAltName=IP:127.0.0.1"},
                log) != 0) {
            skip_ = "openssl could not make a certificate (" + dir.read("setup.log") + ")";
            return;
        }
        dir.write("server.py", kServerScript);
        // After the interpreter and the script, the order must match the script's sys.argv[1:6]:
        // folder, certificate, key, user, password.
        std::vector<std::string> args = {python,   dir.path() + "/server.py", dir.path(), cert, key_, kUser,
                                         kPassword};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string serverLog = dir.path() + "/server.log";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, serverLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        const int rc = posix_spawn(&pid_, python.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) {
            // After a failed spawn the pid is unspecified, and the destructor must not signal it.
            pid_ = 0;
            skip_ = "the mail server could not be started";
            return;
        }
        // Up to 200 rounds of 50 ms, about ten seconds. Both ports must parse before the
        // constructor returns as running.
        for (int i = 0; i < 200; ++i) {
            std::istringstream ports(dir.read("ports"));
            if (ports >> tlsPort >> plainPort) return;
            int status = 0;
            // With WNOHANG this gives 0 while the child runs. Once it has exited it is reaped
            // here, so waiting longer is pointless and the pid must be forgotten, since the system
            // may reuse it.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        failed_ = "the mail server did not come up: " + dir.read("server.log");
    }
    // The child is stopped and reaped in the body, before the members are destroyed, so it no
    // longer runs when its folder object goes.
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const std::string& skipReason() const { return skip_; }
    const std::string& failure() const { return failed_; }
    bool up() const { return skip_.empty() && failed_.empty(); }

    size_t mails() const {
        size_t n = 0;
        while (std::filesystem::exists(dir.path() + "/mail-" + std::to_string(n + 1) + ".env")) ++n;
        return n;
    }
    std::string envelope(size_t n) const { return dir.read("mail-" + std::to_string(n) + ".env"); }
    std::string content(size_t n) const { return dir.read("mail-" + std::to_string(n) + ".eml"); }

    hhtest::TempDir dir;
    std::string cert;
    int tlsPort = 0;
    int plainPort = 0;

  private:
    std::string key_;
    pid_t pid_ = 0;
    std::string skip_, failed_;
};

}  // namespace hhmail
