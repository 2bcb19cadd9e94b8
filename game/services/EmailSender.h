#pragma once
// A mail form's sender: the body and recipient come from two text fields of the form, the server,
// sender address, account, password and subject from the settings (engine/mail). Sending blocks
// until the server has accepted the mail or the attempt failed (at most about the time-out).
#include <string>

#include "engine/mail/mail.h"
#include "engine/registry.h"
#include "engine/ui.h"

class EmailSender : public eng::Component {
  public:
    eng::Ref<eng::Text> bodyMessage;
    eng::Ref<eng::Text> recipientEmail;

    // Sends one mail to the recipient field's address; every failure comes back as an error (and is
    // logged without the password). Nothing is retried.
    eng::mail::Result SendEmail();
    // A message from the contact address with the subject "Subject" and an empty body. It names no
    // recipient (`phoneNumber` is not used), so it is refused before connecting.
    eng::mail::Result SendText(const std::string& phoneNumber);

    // What a form's button calls: SendEmail with its result in the log and the trace.
    void SendEmailFromForm();

    // Time-out of one send in milliseconds; the game keeps the default.
    long timeoutMs = 10000;

  private:
    eng::mail::Result SendWith(const std::string& from, const std::string& to, const std::string& subject,
                               const std::string& body, bool senderFromSettings);
};
