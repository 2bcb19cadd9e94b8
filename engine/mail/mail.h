#pragma once
// Sending one mail through an SMTP server: STARTTLS required on the submission port, the server's
// certificate and host name checked, login with an account and password. Plain strings only, so the
// game never sees a libcurl type.
//
// The password is a secret: it never goes into a message, a log line or the trace.
#include <string>
#include <vector>

namespace eng {
class Settings;
}

namespace eng::mail {

struct Server {
    std::string host;  // a host name or an IPv4 address; [v6] in brackets
    int port = 587;
    std::string account;  // the login name
    std::string password;
    std::string caFile;      // a PEM file of trusted CAs; empty: the system's
    long timeoutMs = 10000;  // the whole exchange, connection included
};

struct Message {
    std::string from;
    std::string to;
    std::string subject;
    std::string body;  // line breaks of any kind; sent with CRLF
};

struct Result {
    bool ok = false;
    std::string error;  // why not; never quotes the password
    explicit operator bool() const { return ok; }
};

// The settings of the mail form (engine/persist Settings keys; see LoadSetup).
inline constexpr const char* kHostSetting = "mail_host";
inline constexpr const char* kPortSetting = "mail_port";
inline constexpr const char* kSenderSetting = "mail_sender";
inline constexpr const char* kAccountSetting = "mail_account";  // default: the sender address
inline constexpr const char* kPasswordSetting = "mail_password";
inline constexpr const char* kSubjectSetting = "mail_subject";
inline constexpr const char* kCaFileSetting = "mail_ca_file";
inline constexpr const char* kDefaultSubject = "Hollow House";

struct Setup {
    Server server;
    std::string sender;
    std::string subject = kDefaultSubject;
    std::vector<std::string> problems;  // empty when the setup can be used; never quotes a value
    bool usable() const { return problems.empty(); }
};

// Reads the mail settings; what is missing or malformed is listed in `problems`.
Setup LoadSetup(const Settings& settings);

// Refusals made before any connection: an address with CR, LF, NUL, other control characters,
// white space, '<', '>' or ',' in it, or without a local part and a domain; a subject with CR, LF or
// NUL; a host that is not a plain host name or address; a port outside 1..65535.
Result CheckAddress(const std::string& address, const char* what);
Result CheckMessage(const Message& message);
Result CheckServer(const Server& server);

// The message as sent after DATA: headers, an empty line and the body, every line ending in CRLF.
// `date` is the Date header's value.
std::string Compose(const Message& message, const std::string& date);
// Every line break (CRLF, LF or a lone CR) made CRLF, and a final CRLF added if missing.
std::string ToCrlf(const std::string& text);

// Sends one mail and waits for the server's answer (at most about `timeoutMs`). Every failure
// (refused fields, unreachable server, time-out, refused login, no STARTTLS, a rejected certificate)
// comes back as an error; nothing is retried.
Result Send(const Server& server, const Message& message);

}  // namespace eng::mail
