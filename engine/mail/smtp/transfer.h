#pragma once
// One SMTP transfer through libcurl: the mail client's module (hollow-house-mail.so), which the
// program opens for its first mail. Plain types only, so no libcurl type reaches the engine.
#include <string>

#include "engine/mail/mail.h"

namespace eng::mail {

// Sends `payload` (the composed message) from `from` to `to` (both in angle brackets) through
// `server`, STARTTLS required and the certificate checked. False with the reason in `why` (which may
// still need the password scrubbed out) when it fails.
using TransferFn = bool (*)(const Server& server, const std::string& from, const std::string& to,
                            const std::string& payload, std::string& why);
inline constexpr const char* kTransferEntry = "hh_mail_transfer";

}  // namespace eng::mail
