// The mail sender against a loopback server with STARTTLS: one mail delivered with the right
// envelope, headers and CRLF body; every failure an error, the password never shown; fields that
// could smuggle commands or headers refused before connecting.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/engine.h"
#include "engine/mail/mail.h"
#include "engine/persist/settings.h"
#include "game/services/EmailSender.h"
#include "services/mail_server.h"
#include "support/temp_content.h"

namespace {

using hhmail::Server;

// One server process serves the whole suite, while the data folder and engine are new for each
// test. Mails from earlier tests stay in the server's folder, so tests compare the count before
// and after and never expect a fixed number.
class MailTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new Server(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_->skipReason().empty()) GTEST_SKIP() << server_->skipReason();
        ASSERT_TRUE(server_->up()) << server_->failure();
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, and some tests never call form(), so there may
        // be no engine.
        if (engine_) engine_->shutdown();
    }

    // The defaults describe a mail that gets through. A failure test changes one field, so that
    // field alone explains the error.
    struct Settings {
        std::string host = "127.0.0.1";
        int port = 0;  // 0: the STARTTLS server
        std::string sender = "house@hollowhouse.test";
        std::string account = Server::kUser;
        std::string password = Server::kPassword;
        std::string subject = "A note from the house";
        std::string caFile = "-";  // "-": the server's own certificate
    };

    // An engine whose data folder holds the settings, and a form with the sender on it.
    EmailSender& form(const Settings& s, const std::string& to, const std::string& body) {
        const std::string ca = s.caFile == "-" ? server_->cert : s.caFile;
        // The port is written as a JSON string, for example "2525" in quotes. An empty certificate
        // path leaves mail_ca_file out altogether, which is how a test asks for the system's CAs.
        data_.write("data/settings.json",
                    "{\"mail_host\": " + eng::Trace::quote(s.host) + ", \"mail_port\": \"" +
                        std::to_string(s.port ? s.port : server_->tlsPort) + "\", \"mail_sender\": " +
                        eng::Trace::quote(s.sender) + ", \"mail_account\": " + eng::Trace::quote(s.account) +
                        ", \"mail_password\": " + eng::Trace::quote(s.password) +
                        ", \"mail_subject\": " + eng::Trace::quote(s.subject) +
                        (ca.empty() ? "" : ", \"mail_ca_file\": " + eng::Trace::quote(ca)) + "}");
        eng::EngineConfig cfg;
        cfg.contentDir = data_.path();
        cfg.dataDir = data_.path() + "/data";
        // The engine owns the form, so the reference returned below is valid only until engine_ is
        // reset or form() is called again.
        engine_ = std::make_unique<eng::Engine>(cfg);
        auto* sender = engine_->CreateObject("Form")->AddComponent<EmailSender>();
        sender->recipientEmail = engine_->CreateObject("To")->AddComponent<eng::Text>();
        sender->bodyMessage = engine_->CreateObject("Body")->AddComponent<eng::Text>();
        sender->recipientEmail->text = to;
        sender->bodyMessage->text = body;
        return *sender;
    }

    // Nothing this run logged or traced shows the password.
    void expectNoPassword(const eng::mail::Result& r) const {
        // Reads the log and trace of the current engine, so it has to be called before engine_ is
        // reset.
        EXPECT_EQ(r.error.find(Server::kPassword), std::string::npos) << r.error;
        for (const std::string& l : engine_->logLines())
            EXPECT_EQ(l.find(Server::kPassword), std::string::npos) << l;
        for (const std::string& l : engine_->trace.lines())
            EXPECT_EQ(l.find(Server::kPassword), std::string::npos) << l;
    }

    static Server* server_;
    hhtest::TempDir data_;
    std::unique_ptr<eng::Engine> engine_;
};

Server* MailTest::server_ = nullptr;

TEST_F(MailTest, SendEmailDeliversOneMailOverStartTls) {
    const size_t before = server_->mails();
    // The body mixes LF, CRLF and a lone CR, and one line begins with a dot. SMTP ends a mail with
    // a line holding a single dot, so a leading dot is doubled on the way and undone by the
    // receiver.
    EmailSender& sender = form({}, "player@example.test", "First line\nSecond line\r\n.dot line\rLast");
    const eng::mail::Result r = sender.SendEmail();
    ASSERT_TRUE(r.ok) << r.error;
    // The server puts the .env file in place before it answers 250, so the mail can be counted as
    // soon as SendEmail reports success.
    ASSERT_EQ(server_->mails(), before + 1);
    const size_t n = before + 1;
    EXPECT_EQ(server_->envelope(n), "house@hollowhouse.test\nplayer@example.test\n");
    const std::string mail = server_->content(n);
    EXPECT_NE(mail.find("From: <house@hollowhouse.test>\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("To: <player@example.test>\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Subject: A note from the house\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Content-Type: text/plain; charset=UTF-8\r\n"), std::string::npos);
    // Every kind of line break arrives as CRLF; the leading dot survives the transfer.
    EXPECT_NE(mail.find("\r\n\r\nFirst line\r\nSecond line\r\n.dot line\r\nLast"), std::string::npos) << mail;
    EXPECT_EQ(engine_->trace.count("mail"), 1u);
    expectNoPassword(r);
}

TEST_F(MailTest, EveryFailureComesBackAsAnError) {
    struct Case {
        const char* what;
        Settings settings;
    };
    Settings wrongPassword;
    wrongPassword.password = "not-the-password";
    Settings untrusted;
    untrusted.caFile = "";  // the system's CAs do not know the self-signed certificate
    Settings closed;
    // The port was free a moment ago and nothing listens on it, so the connection itself is
    // refused.
    closed.port = hhmail::closedPort();
    Settings noStartTls;
    // This server accepts the same login without encryption, so a client that fell back to plain
    // text would deliver the mail. The unchanged count below shows that it does not.
    noStartTls.port = server_->plainPort;
    Settings otherName;
    otherName.host = "localhost";  // the certificate names 127.0.0.1 only
    const Case cases[] = {{"wrong password", wrongPassword},
                          {"untrusted certificate", untrusted},
                          {"closed port", closed},
                          {"no STARTTLS", noStartTls},
                          {"certificate for another host", otherName}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = server_->mails();
        EmailSender& sender = form(c.settings, "player@example.test", "hello");
        const eng::mail::Result r = sender.SendEmail();
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(server_->mails(), before);
        // It is enough that one line carries the "EmailSender: " prefix; the engine may log other
        // lines as well.
        bool logged = false;
        for (const std::string& l : engine_->logLines())
            logged = logged || l.find("EmailSender: ") != std::string::npos;
        EXPECT_TRUE(logged);
        expectNoPassword(r);
        // form() builds its new engine before the assignment drops the old one. Ending this one
        // here keeps two engines from being alive at once in the next round.
        engine_->shutdown();
        engine_.reset();
    }
}

TEST_F(MailTest, ASilentServerTimesOut) {
    hhmail::SilentListener silent;
    Settings s;
    s.port = silent.port();
    EmailSender& sender = form(s, "player@example.test", "hello");
    // Set on the component after form(), because the time-out is not among the settings written to
    // the file.
    sender.timeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    const eng::mail::Result r = sender.SendEmail();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(r.ok);
    // The first letter is left out so that both "Timeout" and "timeout" match.
    EXPECT_NE(r.error.find("imeout"), std::string::npos) << r.error;
    // The bound is far above the 300 ms time-out, which leaves room for a slow machine and still
    // catches a wait without end.
    EXPECT_LT(took, std::chrono::seconds(5));  // bounded by the time-out, not by the server
}

TEST_F(MailTest, FieldsThatCouldInjectAreRefusedBeforeConnecting) {
    struct Case {
        const char* what;
        std::string to, sender, subject;
    };
    const std::string ok = "player@example.test";
    // The rows with a NUL give their length explicitly. Without it, "a@b\0c" would be cut to
    // "a@b", a proper address, and the row would test nothing. A subject such as "Hi\nBcc: ..."
    // would start a header line of its own if it were sent raw.
    const Case cases[] = {
        {"recipient with CRLF", "player@example.test\r\nRCPT TO:<x@y>", "house@h.test", "s"},
        {"recipient with LF", "a@b\nc", "house@h.test", "s"},
        {"recipient with NUL", std::string("a@b\0c", 5), "house@h.test", "s"},
        {"recipient with brackets", "<a@b>", "house@h.test", "s"},
        {"recipient without domain", "player", "house@h.test", "s"},
        {"empty recipient", "", "house@h.test", "s"},
        {"sender with CR", ok, "house@h.test\rX", "s"},
        {"sender with bracket", ok, "house>@h.test", "s"},
        {"subject with LF", ok, "house@h.test", "Hi\nBcc: everyone@example.test"},
        {"subject with CR", ok, "house@h.test", "Hi\rthere"},
        {"subject with NUL", ok, "house@h.test", std::string("Hi\0", 3)},
    };
    hhmail::SilentListener silent;
    // Send is called directly, without form or settings file. Everything but the row's one bad
    // field is filled in, so the refusal can come only from that field.
    eng::mail::Server server;
    server.host = "127.0.0.1";
    server.port = silent.port();
    server.account = "a";
    server.password = "p";
    server.timeoutMs = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::mail::Result r = eng::mail::Send(server, {c.sender, c.to, c.subject, "body"});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.find("failed"), std::string::npos) << r.error;  // refused, not a connection error
    }
    // SilentListener never accepts, so a connection made by any of the rows would still be queued
    // here. One check after the loop therefore covers them all.
    EXPECT_FALSE(silent.connected());
}

TEST_F(MailTest, SettingsThatCannotBeUsedAreNamedWithoutTheirValues) {
    struct Case {
        const char* what;
        std::string key, value;
        std::string problem;
    };
    // The bad values fail for different reasons: empty, characters a host name cannot have, a port
    // that is not wholly a number, and 70000, which is above the highest TCP port, 65535.
    const Case cases[] = {{"no host", "mail_host", "", "mail_host"},
                          {"bad host", "mail_host", "evil.test/path?x", "host"},
                          {"no sender", "mail_sender", "", "mail_sender"},
                          {"no password", "mail_password", "", "mail_password"},
                          {"bad port", "mail_port", "58x7", "mail_port"},
                          {"port out of range", "mail_port", "70000", "mail_port"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row's key comes last. For host, sender and password it repeats a key given earlier
        // in the object, and the test relies on the later value being the one that counts.
        const std::string text =
            "{\"mail_host\": \"127.0.0.1\", \"mail_sender\": \"h@h.test\", \"mail_password\": \"" +
            std::string(Server::kPassword) + "\", \"" + c.key + "\": " + eng::Trace::quote(c.value) + "}";
        const eng::Settings settings = eng::Settings::FromText(text, "settings.json");
        eng::mail::Setup setup = eng::mail::LoadSetup(settings);
        // A bad value may be caught while loading or only by Send, and the test accepts either.
        // The first problem is read only when the setup is unusable, so an unusable setup has to
        // list at least one.
        eng::mail::Result r = setup.usable()
                                  ? eng::mail::Send(setup.server, {setup.sender, "p@e.test", "s", "b"})
                                  : eng::mail::Result{false, setup.problems.front()};
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find(Server::kPassword), std::string::npos);
    }
}

TEST_F(MailTest, SendTextNamesNoRecipientAndIsRefused) {
    // The form has a good recipient and working settings, so the refusal comes from SendText
    // itself and not from a faulty form.
    EmailSender& sender = form({}, "player@example.test", "unused");
    const size_t before = server_->mails();
    const eng::mail::Result r = sender.SendText("+15550100");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(server_->mails(), before);
}

TEST(MailText, BodiesAreSentWithCrlfLineEndings) {
    struct Case {
        std::string in, out;
    };
    // A lone CR, a lone LF and a CRLF pair each count as one break. In "a\r\r\nb" the first CR is
    // a break and the pair is another, which leaves an empty line between a and b. A last line
    // without a break gets one, and an existing one is not doubled.
    const Case cases[] = {{"", "\r\n"},
                          {"one", "one\r\n"},
                          {"a\nb", "a\r\nb\r\n"},
                          {"a\r\nb\r\n", "a\r\nb\r\n"},
                          {"a\rb", "a\r\nb\r\n"},
                          {"a\n\nb", "a\r\n\r\nb\r\n"},
                          {"a\r\r\nb", "a\r\n\r\nb\r\n"}};
    for (const Case& c : cases) EXPECT_EQ(eng::mail::ToCrlf(c.in), c.out);
}

// The date is handed to Compose, so the whole message can be compared byte for byte. The subject's
// five UTF-8 bytes become Q2Fmw6k= in Base64, while the plain ASCII subject of the delivery test
// goes out as written.
TEST(MailText, TheMessageCarriesItsHeadersAndAnEncodedSubject) {
    const std::string m =
        eng::mail::Compose({"a@b.test", "c@d.test", "Caf\xc3\xa9", "x"}, "Thu, 01 Jan 1970 00:00:00 +0000");
    EXPECT_EQ(
        m,
        "Date: Thu, 01 Jan 1970 00:00:00 +0000\r\nFrom: <a@b.test>\r\nTo: <c@d.test>\r\n"
        "Subject: =?UTF-8?B?Q2Fmw6k=?=\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
        "Content-Transfer-Encoding: 8bit\r\n\r\nx\r\n");
}

}  // namespace
