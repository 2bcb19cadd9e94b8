/*
 * Checks, composes and sends plain-text mails, and turns stored settings into a Setup that lists
 * its own problems. Send runs CheckServer and CheckMessage first, because addresses and host are
 * later pasted as they stand into headers, envelope and URL. The composed text goes to an entry
 * point taken from the "mail" module, and a failed transfer comes back as a Result with the
 * password masked. Between calls only that entry point and its load error are kept.
 */
#include "engine/mail/mail.h"

#include <cctype>
#include <charconv>
#include <ctime>

#include "engine/mail/smtp/transfer.h"
#include "engine/module.h"
#include "engine/persist/cipher.h"
#include "engine/persist/settings.h"

namespace eng::mail {

namespace {

Result fail(std::string why) {
    return {false, std::move(why)};
}

// The bytes are read as unsigned: as signed chars, UTF-8 bytes from 128 up would be negative and
// pass for control characters.
bool hasControl(const std::string& s, bool allowTab) {
    for (unsigned char c : s)
        if ((c < 32 && !(allowTab && c == '\t')) || c == 127) return true;
    return false;
}

bool hasLineBreakOrNul(const std::string& s) {
    // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the
    // string would end before it.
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

// Uses UTC, so the zone is a fixed +0000, and its own English names, since strftime would follow
// the locale. tm_mon counts from 0 and tm_year from 1900: month 2 and year 126 print as Mar 2026.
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
    // The search resumes behind the three stars just written, so a secret made of stars cannot
    // match its own mask for ever. With the secret "ab", "xaby" becomes "x***y" and the search
    // goes on at index 4.
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

}  // namespace

Setup LoadSetup(const Settings& settings) {
    Setup s;
    s.server.host = settings.Get(kHostSetting, "");
    s.sender = settings.Get(kSenderSetting, "");
    // The sender is the fallback, so it has to be read before this line.
    s.server.account = settings.Get(kAccountSetting, s.sender);
    s.server.password = settings.Get(kPasswordSetting, "");
    s.server.caFile = settings.Get(kCaFileSetting, "");
    s.subject = settings.Get(kSubjectSetting, kDefaultSubject);
    const std::string port = settings.Get(kPortSetting, "587");
    int value = 0;
    // from_chars stops at the first character that is no digit, so the end test refuses "587x";
    // "70000" parses but fails the range test. A refused port leaves the default in s.server.port
    // and adds a problem.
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
    // The last @ splits the address: in "a@" it sits at 1, and 1 + 1 equals the size, so the
    // domain is missing.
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
            // Skips the LF of a CRLF pair, which would otherwise give a second line break.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    // The size is tested first, since out.size() - 2 would wrap round for a shorter text. An empty
    // body becomes a single CRLF.
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

// Puts the fields in unchecked, so they must have passed CheckMessage: a line break in one would
// begin a new header.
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
    // libcurl and what it brings are mapped only for the first mail, not at every start.
    static std::string loadError;
    // The lambda runs once, on the first call that passes the checks, and its outcome is kept:
    // after a failed load each later call reports the same loadError.
    static const auto transfer = [] {
        return reinterpret_cast<TransferFn>(moduleEntry("mail", kTransferEntry, loadError));
    }();
    if (!transfer) return fail("the mail client could not be started: " + loadError);
    std::string why;
    if (transfer(server, "<" + message.from + ">", "<" + message.to + ">", Compose(message, rfc5322Date()),
                 why))
        return {true, {}};
    return fail(scrub("mail to " + server.host + ":" + std::to_string(server.port) + " failed: " + why,
                      server.password));
}

}  // namespace eng::mail
