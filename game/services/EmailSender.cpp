/*
 * The two public send methods each gather their parts of a mail and meet in SendWith, which loads
 * the settings, builds the message, sends it and records the outcome. A flag tells SendWith
 * whether sender and subject come from the settings or from its arguments. Failures travel back in
 * the returned result, so the form's handler can drop it.
 */
#include "game/services/EmailSender.h"

#include "engine/engine.h"
#include "engine/persist/settings.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"

HH_COMPONENT(EmailSender) {
    c.field("bodyMessage", &EmailSender::bodyMessage);
    c.field("recipientEmail", &EmailSender::recipientEmail);
    c.op("SendEmail", &EmailSender::SendEmailFromForm);
}

eng::mail::Result EmailSender::SendEmail() {
    const std::string to = recipientEmail ? recipientEmail->text : std::string();
    const std::string body = bodyMessage ? bodyMessage->text : std::string();
    // The empty sender and subject are never read: with the flag true, SendWith takes both from
    // the settings.
    return SendWith({}, to, {}, body, true);
}

eng::mail::Result EmailSender::SendText(const std::string& phoneNumber) {
    (void)phoneNumber;
    TheDataManager* data = TheDataManager::GetInstance();
    const InfoGame* info = data ? data->CURRENT() : nullptr;
    return SendWith(info ? info->strEmailReport : std::string(), {}, "Subject", {}, false);
}

void EmailSender::SendEmailFromForm() {
    SendEmail();
}

eng::mail::Result EmailSender::SendWith(const std::string& from, const std::string& to,
                                        const std::string& subject, const std::string& body,
                                        bool senderFromSettings) {
    const eng::Settings settings = eng::Settings::Load(eng::App::dataPath());
    for (const std::string& e : settings.errors()) eng::Log::Error("SETTINGS: " + e);
    eng::mail::Setup setup = eng::mail::LoadSetup(settings);
    setup.server.timeoutMs = timeoutMs;

    eng::mail::Result result;
    // An unusable setup must list at least one problem, since front() on an empty list is
    // undefined.
    if (!setup.usable()) {
        result.error = "the mail is not set up: " + setup.problems.front();
        // Starts at 1 because the first problem is already in the text: problems A and B end as
        // "A; B".
        for (size_t i = 1; i < setup.problems.size(); ++i) result.error += "; " + setup.problems[i];
    } else {
        eng::mail::Message message;
        message.from = senderFromSettings ? setup.sender : from;
        message.to = to;
        message.subject = senderFromSettings ? setup.subject : subject;
        message.body = body;
        result = eng::mail::Send(setup.server, message);
    }
    // Both branches arrive here, so a refused setup is traced and logged like a failed send.
    if (eng::Engine* e = eng::Engine::currentOrNull())
        e->trace.emit("mail", {{"sent", result.ok}, {"error", result.error}});
    if (!result) eng::Log::Error("EmailSender: " + result.error);
    return result;
}
