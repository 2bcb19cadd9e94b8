#include "engine/mail/mail.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <ctime>
#include <mutex>

#include "engine/persist/cipher.h"
#include "engine/persist/settings.h"

namespace eng::mail {

namespace {

Result fail(std::string why) {
    return {false, std::move(why)};
}

bool hasControl(const std::string& s, bool allowTab) {
    for (unsigned char c : s)
        if ((c < 32 && !(allowTab && c == '\t')) || c == 127) return true;
    return false;
}

bool hasLineBreakOrNul(const std::string& s) {
    return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool isAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c > 126) return false;
    return true;
}

// A non-ASCII subject as an RFC 2047 encoded word, so it survives any server.
std::string headerText(const std::string& text) {
    if (isAscii(text)) return text;
    return "=?UTF-8?B?" + Base64Encode(text) + "?=";
}

std::string rfc5322Date() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buf;
}

// A server's or libcurl's words could in principle echo what was sent; the password never leaves.
std::string scrub(std::string text, const std::string& secret) {
    if (secret.empty()) return text;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload {
    const std::string* data;
    size_t at = 0;
};

size_t readPayload(char* out, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = up->data->size() - up->at;
    const size_t n = left < room ? left : room;
    if (n) up->data->copy(out, n, up->at);
    up->at += n;
    return n;
}

// Owns the handle and the recipient list for one transfer.
struct Transfer {
    CURL* handle = curl_easy_init();
    curl_slist* recipients = nullptr;
    ~Transfer() {
        if (recipients) curl_slist_free_all(recipients);
        if (handle) curl_easy_cleanup(handle);
    }
};

}  // namespace

Setup LoadSetup(const Settings& settings) {
    Setup s;
    s.server.host = settings.Get(kHostSetting, "");
    s.sender = settings.Get(kSenderSetting, "");
    s.server.account = settings.Get(kAccountSetting, s.sender);
    s.server.password = settings.Get(kPasswordSetting, "");
    s.server.caFile = settings.Get(kCaFileSetting, "");
    s.subject = settings.Get(kSubjectSetting, kDefaultSubject);
    const std::string port = settings.Get(kPortSetting, "587");
    int value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
        s.problems.push_back(std::string("the setting ") + kPortSetting + " is not a port number (1-65535)");
    else
        s.server.port = value;
    if (s.server.host.empty()) s.problems.push_back(std::string("no mail server set (") + kHostSetting + ")");
    if (s.sender.empty()) s.problems.push_back(std::string("no sender address set (") + kSenderSetting + ")");
    if (s.server.password.empty())
        s.problems.push_back(std::string("no mail password set (") + kPasswordSetting + ")");
    return s;
}

Result CheckAddress(const std::string& address, const char* what) {
    const std::string name = what;
    if (address.empty()) return fail("the " + name + " address is empty");
    if (hasControl(address, false)) return fail("the " + name + " address holds a control character");
    if (address.find_first_of(" \t<>,") != std::string::npos)
        return fail("the " + name + " address holds a space, '<', '>' or ','");
    const size_t at = address.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == address.size())
        return fail("the " + name + " address is not of the form name@domain");
    return {true, {}};
}

Result CheckMessage(const Message& message) {
    if (Result r = CheckAddress(message.from, "sender"); !r) return r;
    if (Result r = CheckAddress(message.to, "recipient"); !r) return r;
    if (hasLineBreakOrNul(message.subject)) return fail("the subject holds a line break or a NUL");
    return {true, {}};
}

Result CheckServer(const Server& server) {
    const std::string& h = server.host;
    if (h.empty()) return fail("no mail server host");
    bool ok = true;
    if (h.front() == '[') {
        // An IPv6 literal: hex digits, ':' and '.' between the brackets.
        ok = h.size() > 2 && h.back() == ']';
        for (size_t i = 1; ok && i + 1 < h.size(); ++i)
            ok = std::isxdigit(static_cast<unsigned char>(h[i])) || h[i] == ':' || h[i] == '.';
    } else {
        for (unsigned char c : h) ok = ok && (std::isalnum(c) || c == '.' || c == '-');
        ok = ok && h.front() != '-' && h.front() != '.';
    }
    if (!ok) return fail("the mail server host is not a host name or an address");
    if (server.port < 1 || server.port > 65535) return fail("the mail server port is out of range");
    if (server.account.empty() || hasControl(server.account, false))
        return fail("no usable mail account name");
    if (server.password.empty()) return fail("no mail password");
    return {true, {}};
}

std::string ToCrlf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

std::string Compose(const Message& message, const std::string& date) {
    std::string m;
    m += "Date: " + date + "\r\n";
    m += "From: <" + message.from + ">\r\n";
    m += "To: <" + message.to + ">\r\n";
    m += "Subject: " + headerText(message.subject) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: 8bit\r\n";
    m += "\r\n";
    m += ToCrlf(message.body);
    return m;
}

Result Send(const Server& server, const Message& message) {
    if (Result r = CheckServer(server); !r) return r;
    if (Result r = CheckMessage(message); !r) return r;

    globalInit();
    Transfer t;
    if (!t.handle) return fail("the mail client could not be started");
    CURL* h = t.handle;

    const std::string url = "smtp://" + server.host + ":" + std::to_string(server.port);
    const std::string from = "<" + message.from + ">";
    const std::string to = "<" + message.to + ">";
    t.recipients = curl_slist_append(nullptr, to.c_str());
    if (!t.recipients) return fail("out of memory");
    const std::string payload = Compose(message, rfc5322Date());
    Upload upload{&payload};
    char errors[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "smtp");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_SMTP));
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_SMTP));
#endif
    // STARTTLS or nothing: a server that does not offer it gets no login and no mail.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, server.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_USERNAME, server.account.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, server.password.c_str());
    curl_easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, t.recipients);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &readPayload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, server.timeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, server.timeoutMs);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);  // a transfer log would carry the login
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);

    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK) return {true, {}};
    std::string why = curl_easy_strerror(rc);
    if (errors[0] && why != errors) why += ": " + std::string(errors);
    long code = 0;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code > 0)
        why += " (server reply " + std::to_string(code) + ")";
    return fail(scrub("mail to " + server.host + ":" + std::to_string(server.port) + " failed: " + why,
                      server.password));
}

}  // namespace eng::mail
