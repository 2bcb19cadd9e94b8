/*
 * Turns the fields of an InfoGame record into calls to the platform's URL opener. The plain links
 * pass through one helper that drops empty ones. The contact mail is assembled in steps instead:
 * platform name, then subject, then a mailto: URL whose subject and body go through MyEscapeURL.
 */
#include "game/services/InfoGameLinks.h"

#include <cstring>

#include "engine/services.h"

namespace {

void open(const std::string& _link) {
    if (!_link.empty()) eng::App::OpenURL(_link);
}

}  // namespace

void OpenStoreLink(const InfoGame& _info) {
    open(_info.strLinkMoreGame);
}
void OpenTalvikWeb(const InfoGame& _info) {
    open(_info.strWebsite);
}
void OpenGameLink(const InfoGame& _info) {
    open(_info.strLinkLike);
}
void OpenFacebook(const InfoGame& _info) {
    open(_info.strFacebook);
}
void SentContactMail(const InfoGame& _info) {
    eng::App::OpenURL(ContactMailURL(_info));
}

std::string ContactMailPlatformName() {
    switch (eng::App::platform()) {
        case eng::Platform::Android:
            return "Android";
        case eng::Platform::IPhone:
            return "IPhone";
        case eng::Platform::Desktop:
            return "Linux";
    }
    // Reached only when platform() returns a value outside the three cases.
    return "Linux";
}

std::string ContactMailSubject(const InfoGame& _info) {
    return ContactMailPlatformName() + " - " + _info.NAME_GAME + " -v" + eng::App::version();
}

std::string ContactMailURL(const InfoGame& _info) {
    return "mailto:" + _info.strEmailReport + "?subject=" + MyEscapeURL(ContactMailSubject(_info)) +
           "&body=" + MyEscapeURL(kContactMailBody);
}

// Works in two passes: the first writes spaces as '+' and escapes the rest, the second turns each
// '+' into "%20". For example, "a b+c" becomes "a+b%2bc" and then "a%20b%2bc".
std::string MyEscapeURL(const std::string& text) {
    // The plain debug log, not the data manager's switchable one: the escaped text is always shown.
    eng::Log::Debug(text);
    static constexpr const char* kEscaped = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    static constexpr const char* kHex = "0123456789abcdef";
    std::string step;
    step.reserve(text.size() * 3);
    // The bytes must be unsigned: a negative char would fail the range test's intent and give a
    // negative index into kHex.
    for (unsigned char c : text) {
        if (c == ' ') {
            // This shorthand relies on '+' being in kEscaped; without that, a plus in the text
            // would come out as a space.
            step += '+';
        } else if (c < 32 || c > 126 || std::strchr(kEscaped, c)) {
            step += '%';
            // High half first: '&' is 0x26, so it gives '2', then '6'.
            step += kHex[c >> 4];
            step += kHex[c & 0xF];
        } else {
            step += static_cast<char>(c);
        }
    }
    // Only spaces left a '+': a plus of the text was escaped above.
    std::string out;
    out.reserve(step.size() + step.size() / 4);
    for (char c : step) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}
