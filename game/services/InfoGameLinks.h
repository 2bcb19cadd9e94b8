#pragma once
// The outside links of a game-information record: the maker's store page and web site, this game's
// store page, its social page, and the contact mail prepared in the player's mail app. They stand
// beside InfoGame as free functions (found by argument lookup: `OpenFacebook(*info)`), since the
// record itself is plain editor data.
#include <string>

#include "game/data/InfoGame.h"

// Each opens its link with the platform's URL opener; an empty link opens nothing.
void OpenStoreLink(const InfoGame& _info);  // strLinkMoreGame
void OpenTalvikWeb(const InfoGame& _info);  // strWebsite
void OpenGameLink(const InfoGame& _info);   // strLinkLike
void OpenFacebook(const InfoGame& _info);   // strFacebook
// Always opens its mailto: URL (ContactMailURL).
void SentContactMail(const InfoGame& _info);

// "mailto:" + strEmailReport + "?subject=" + escaped subject + "&body=" + escaped body; the address
// itself is not escaped.
std::string ContactMailURL(const InfoGame& _info);
// Platform name, " - ", NAME_GAME, " -v", the app's version.
std::string ContactMailSubject(const InfoGame& _info);
inline constexpr const char* kContactMailBody = "Hi Talvik, \n";
// The name of the running platform as the subject shows it ("Android").
std::string ContactMailPlatformName();

// The URL escaping of the contact mail: a space becomes "%20"; every byte below 32 or above 126 and
// each of @&;:<>=?"'/\!#%+$,{}|^[]` becomes "%" and two lower-case hex digits; all other bytes stay.
// The text goes to the debug log first.
std::string MyEscapeURL(const std::string& text);
