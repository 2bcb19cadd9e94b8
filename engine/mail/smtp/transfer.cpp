// The mail client's module: the only code that sees libcurl.
#include <curl/curl.h>

#include <mutex>

#include "engine/mail/smtp/transfer.h"

namespace {

// libcurl's global set-up belongs before the first handle and should run once, whichever thread
// sends first.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The read position in a payload. The text is borrowed and has to stay alive until
// curl_easy_perform returns.
struct Upload {
    const std::string* data;
    size_t at = 0;
};

// libcurl calls this again and again for the next piece, and a return of 0 marks the end of the
// mail. A 100-byte payload with room for 64 goes out as 64, 36 and 0.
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

// C linkage and default visibility let dlsym find the function under the name in kTransferEntry.
// The caller casts the pointer to TransferFn, so a change to the parameters here must be made
// there too; the compiler does not compare them.
extern "C" __attribute__((visibility("default"))) bool hh_mail_transfer(const eng::mail::Server& server,
                                                                        const std::string& from,
                                                                        const std::string& to,
                                                                        const std::string& payload,
                                                                        std::string& why) {
    globalInit();
    Transfer t;
    if (!t.handle) {
        why = "the mail client could not be started";
        return false;
    }
    CURL* h = t.handle;

    const std::string url = "smtp://" + server.host + ":" + std::to_string(server.port);
    t.recipients = curl_slist_append(nullptr, to.c_str());
    if (!t.recipients) {
        why = "out of memory";
        return false;
    }
    Upload upload{&payload};
    char errors[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    // The string options came with libcurl 7.85.0, written 0x075500 (0x55 is 85); older headers
    // have only the bit masks below.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "smtp");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_SMTP));
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_SMTP));
#endif
    // STARTTLS or nothing: a server that does not offer it gets no login and no mail.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // This is the lowest version allowed, so TLS 1.3 can still be agreed on.
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, server.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_USERNAME, server.account.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, server.password.c_str());
    // Keeps a .netrc file from supplying a different login.
    curl_easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, t.recipients);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &readPayload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, server.timeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, server.timeoutMs);
    // Without this libcurl may use signals to time out name lookups, which does not suit a program
    // with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);  // a transfer log would carry the login
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);

    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK) return true;
    why = curl_easy_strerror(rc);
    // The buffer starts out zeroed, so a first byte of 0 means libcurl wrote no detail. A detail
    // equal to the general text is not repeated.
    if (errors[0] && why != errors) why += ": " + std::string(errors);
    long code = 0;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code > 0)
        why += " (server reply " + std::to_string(code) + ")";
    return false;
}
