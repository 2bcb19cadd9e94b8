// Outside links: the contact mail's escaping and URL, the record's link operations, the other games
// per platform.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/services.h"
#include "game/services/InfoGameLinks.h"
#include "game/services/TheGameStoreManager.h"
#include "support/temp_content.h"

namespace {

// Both sides are std::string, so the row with an embedded NUL keeps all three of its bytes and the
// comparison covers what follows the NUL.
struct Escape {
    std::string text, escaped;
};

// The engine is built before the first call because the second half of the test reads the escaped
// texts back from its log.
TEST(MyEscapeURL, EscapesAsTheMailAppExpects) {
    eng::Engine engine;
    const Escape cases[] = {
        {"", ""},
        {"Hi Talvik, \n", "Hi%20Talvik%2c%20%0a"},
        {"a b", "a%20b"},
        {"1+1", "1%2b1"},              // a plus of the text is not a space
        {"a&b?c=d", "a%26b%3fc%3dd"},  // the mail app gets the whole text
        {"@&;:<>=?\"'/\\!#%+$,{}|^[]`",
         "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"AZaz09-_.~*()", "AZaz09-_.~*()"},  // everything else stays
        {"\t\r\x7f", "%09%0d%7f"},
        {"\xc3\xa9t\xc3\xa9", "%c3%a9t%c3%a9"},  // UTF-8 bytes, lower-case hex
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const Escape& c : cases) EXPECT_EQ(MyEscapeURL(c.text), c.escaped) << c.text;
    // Each text reaches the plain debug log first, with no data manager or debug switch needed.
    ASSERT_GE(engine.logLines().size(), std::size(cases));
    // With ten rows, size - 10 + 1 is the second of the last ten lines, the raw text of the second
    // row. This holds only while each call logs exactly one line. The check above also keeps the
    // unsigned subtraction from wrapping.
    EXPECT_EQ(engine.logLines()[engine.logLines().size() - std::size(cases) + 1], "Hi Talvik, \n");
}

// Each link field gets a different value, so a function that opens the wrong field fails its test.
// The record is returned by value, and a test can blank a field without touching the others.
InfoGame record() {
    InfoGame info;
    info.NAME_GAME = "Hollow House";
    info.strEmailReport = "support@hollowhouse.example.com";
    info.strLinkMoreGame = "https://store.example/dev";
    info.strWebsite = "https://hollowhouse.example.com";
    info.strLinkLike = "https://store.example/game";
    info.strFacebook = "https://social.example/hollowhouse";
    return info;
}

// The version goes into the expected URL unescaped, so the test holds only while the version uses
// characters that MyEscapeURL leaves alone, such as digits and dots.
TEST(ContactMail, TheMailtoUrlIsByteExact) {
    struct Case {
        eng::Platform platform;
        const char* name;
    };
    // The name is what the subject must begin with. It is not always the enumerator's name:
    // Desktop has to come out as "Linux".
    for (const Case c : {Case{eng::Platform::Android, "Android"}, Case{eng::Platform::IPhone, "IPhone"},
                         Case{eng::Platform::Desktop, "Linux"}}) {
        eng::EngineConfig cfg;
        cfg.platform = c.platform;
        // The platform is passed in only through this engine's config, while ContactMailSubject
        // gets just the record, so the engine must exist before the calls below. A new engine per
        // row also starts the list of opened URLs empty.
        eng::Engine engine(cfg);
        const InfoGame info = record();
        EXPECT_EQ(ContactMailSubject(info), std::string(c.name) + " - Hollow House -v" + eng::App::version());
        const std::string url = ContactMailURL(info);
        // Only the subject and body are escaped. The "@" of the address stays as it is, although
        // MyEscapeURL would turn it into %40, and "Android - Hollow House" becomes
        // "Android%20-%20Hollow%20House".
        EXPECT_EQ(url, "mailto:support@hollowhouse.example.com?subject=" + std::string(c.name) +
                           "%20-%20Hollow%20House%20-v" + eng::App::version() + "&body=Hi%20Talvik%2c%20%0a");
        SentContactMail(info);
        ASSERT_EQ(engine.openedUrls().size(), 1u);
        EXPECT_EQ(engine.openedUrls()[0], url);
        EXPECT_EQ(engine.trace.count("url"), 1u);
    }
}

TEST(ContactMail, AnEmptyAddressStillOpensTheMail) {
    eng::Engine engine;
    InfoGame info = record();
    info.strEmailReport.clear();
    SentContactMail(info);
    ASSERT_EQ(engine.openedUrls().size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test: nothing may
    // stand between "mailto:" and the question mark.
    EXPECT_EQ(engine.openedUrls()[0].rfind("mailto:?subject=", 0), 0u);
}

// Each row pairs a function with a pointer to the field it must read. Through that pointer the
// loop both looks up the expected link and blanks it.
TEST(InfoGameLinks, EachOpensItsOwnLinkAndAnEmptyLinkNothing) {
    struct Case {
        void (*open)(const InfoGame&);
        std::string InfoGame::*link;
    };
    const Case cases[] = {{&OpenStoreLink, &InfoGame::strLinkMoreGame},
                          {&OpenTalvikWeb, &InfoGame::strWebsite},
                          {&OpenGameLink, &InfoGame::strLinkLike},
                          {&OpenFacebook, &InfoGame::strFacebook}};
    for (const Case& c : cases) {
        eng::Engine engine;
        InfoGame info = record();
        c.open(info);
        ASSERT_EQ(engine.openedUrls().size(), 1u);
        EXPECT_EQ(engine.openedUrls()[0], info.*c.link);
        // The same engine is used again with the field emptied, so the count staying at 1 shows
        // that the second call added nothing.
        info.*c.link = "";
        c.open(info);
        EXPECT_EQ(engine.openedUrls().size(), 1u);
    }
}

TEST(OtherGames, LinksAndIconsFollowThePlatform) {
    hhtest::TempDir dir;
    dir.write("content/sprites.json",
              R"({"gp": {"shape": "rect"}, "apple": {"shape": "circle"}, "old": {"shape": "rect"}})");
    struct Case {
        eng::Platform platform;
        std::string opened;  // empty: nothing
        std::string icon;
    };
    // Desktop has no store of its own here: no link may open and the image must keep the icon it
    // had.
    const Case cases[] = {{eng::Platform::Android, "https://play.example/veil2", "gp"},
                          {eng::Platform::IPhone, "https://apps.example/veil2", "apple"},
                          {eng::Platform::Desktop, "", "old"}};
    for (const Case& c : cases) {
        eng::EngineConfig cfg;
        cfg.platform = c.platform;
        cfg.contentDir = dir.path() + "/content";
        eng::Engine engine(cfg);
        // The sprites written above have to be loaded before the lookups by name that follow.
        engine.assets.load(cfg.contentDir);
        auto* store = engine.CreateObject("GameStore")->AddComponent<TheGameStoreManager>();
        TheGameStoreManager::GameLink link;
        link.eGame = TheGameStoreManager::GAME::veil_of_murmurs_2;
        link.sprGooglePlayIcon = engine.assets.sprite("gp");
        link.sprAppleIcon = engine.assets.sprite("apple");
        link.strGooglePlayLink = "https://play.example/veil2";
        link.strAppstoreLink = "https://apps.example/veil2";
        store->LIST.push_back(link);

        // LIST holds only the second game, so asking for the first must give a null pointer and
        // not some other entry.
        EXPECT_EQ(store->Get(TheGameStoreManager::GAME::veil_of_murmurs_1), nullptr);
        const TheGameStoreManager::GameLink* found = store->Get(TheGameStoreManager::GAME::veil_of_murmurs_2);
        ASSERT_NE(found, nullptr);
        found->OpenLink();
        if (c.opened.empty()) {
            EXPECT_TRUE(engine.openedUrls().empty());
        } else {
            ASSERT_EQ(engine.openedUrls().size(), 1u);
            EXPECT_EQ(engine.openedUrls()[0], c.opened);
        }
        auto* image = engine.CreateObject("Icon")->AddComponent<eng::Image>();
        // The image starts with a third sprite, so a row can tell "replaced by the store's icon"
        // from "left alone".
        image->sprite = engine.assets.sprite("old");
        found->SetIcon(image);
        EXPECT_EQ(image->sprite, engine.assets.sprite(c.icon));
        // GetIcon is told the store, so both answers must be the same on every platform, unlike
        // SetIcon, which follows the running one.
        EXPECT_EQ(found->GetIcon(TheGameStoreManager::STORE::google_play), engine.assets.sprite("gp"));
        EXPECT_EQ(found->GetIcon(TheGameStoreManager::STORE::appstore), engine.assets.sprite("apple"));
        engine.shutdown();
    }
}

TEST(OtherGames, AnEmptyStoreLinkOpensNothing) {
    eng::EngineConfig cfg;
    // Android is set because a desktop engine opens nothing even with a link filled in; here only
    // the empty link can be the cause.
    cfg.platform = eng::Platform::Android;
    eng::Engine engine(cfg);
    TheGameStoreManager::GameLink link;
    link.OpenLink();
    EXPECT_TRUE(engine.openedUrls().empty());
}

}  // namespace
