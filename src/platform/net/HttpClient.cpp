/*
 * Performs one blocking HTTP exchange with libcurl and reports the outcome as a value. PerformHttp
 * checks the address before it creates a transfer, sets the options, then lets curl run; meanwhile
 * curl calls Receive for arriving data and Progress for cancellation. Both callbacks share a
 * Transfer that lives on the caller's stack. Each request has its own curl handle, and only the
 * library's global start-up is shared between threads.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// Links the curl callbacks to one PerformHttp call. It owns neither the body nor the cancel flag,
// and both must outlive the transfer.
struct Transfer {
    std::string* body = nullptr;
    std::size_t limit = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Taking fewer bytes than offered makes curl end the transfer with a write error, and
    // `tooLarge` records the reason. With a limit of 10 and 8 bytes stored, 2 more are accepted
    // but 3 are refused.
    if (transfer->body->size() + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body->append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(user);
    // A non-zero result makes curl stop with CURLE_ABORTED_BY_CALLBACK.
    return transfer->cancel != nullptr && transfer->cancel->load() ? 1 : 0;
}

void InitCurlOnce() {
    static std::once_flag once;
    // Threads that arrive during the first call wait until it is done, so no handle is created
    // before the library is ready.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

std::optional<UrlParts> ParseUrl(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    // Without flags curl accepts only an address that names its scheme, so a bare host name gives
    // nullopt.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    UrlParts parts;
    for (auto [part, into] :
         {std::pair{CURLUPART_SCHEME, &parts.scheme}, std::pair{CURLUPART_HOST, &parts.host}}) {
        char* text = nullptr;
        if (curl_url_get(handle.get(), part, &text, 0) != CURLUE_OK) {
            return std::nullopt;
        }
        *into = text;
        // curl_url_get allocates the text, so it is copied first and then released with curl's own
        // function.
        curl_free(text);
    }
    return parts;
}

bool IsLoopbackHost(const std::string& host) {
    // The IPv6 address is accepted with and without brackets, since a URL's host part carries
    // them.
    return host == "localhost" || host == "[::1]" || host == "::1" || host.rfind("127.", 0) == 0;
}

HttpResponse Failed(std::string error) {
    HttpResponse response;
    response.error = std::move(error);
    return response;
}

} // namespace

std::string JoinUrl(const std::string& base, const std::string& path) {
    if (base.empty()) {
        return path;
    }
    // One slash is dropped, kept or added: "base/" with "/a", "base" with "/a" and "base" with "a"
    // all give "base/a". An empty path leaves "base/".
    const bool baseSlash = base.back() == '/';
    const bool pathSlash = !path.empty() && path.front() == '/';
    if (baseSlash && pathSlash) {
        return base + path.substr(1);
    }
    return baseSlash || pathSlash ? base + path : base + "/" + path;
}

HttpResponse PerformHttp(const HttpRequest& request, const std::atomic<bool>* cancel) {
    InitCurlOnce();
    const std::optional<UrlParts> parts = ParseUrl(request.url);
    if (!parts || (parts->scheme != "https" && parts->scheme != "http")) {
        return Failed("The server address is not an http or https address");
    }
    if (parts->scheme == "http" && !IsLoopbackHost(parts->host)) {
        return Failed("The server address must use https");
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        return Failed("The network library could not start");
    }
    HttpResponse response;
    Transfer transfer{&response.body, request.maxResponseBytes, false, cancel};
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for time-outs, which would be unsuitable on worker threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.connectTimeoutSeconds * 1000));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, request.caFile.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // curl calls the progress function only when NOPROGRESS is off; without this line `cancel`
    // would have no effect.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // Ends the request early when the server announces too long a body. Receive covers answers
    // that announce no length.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));

    if (request.method == "GET") {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else {
        // POSTFIELDS below makes curl send a POST; the custom method name is what turns it into a
        // PUT.
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.method == "PUT" || request.method == "POST") {
        // curl keeps this pointer without copying, so `request.body` must stay unchanged until the
        // transfer ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    if (!request.userName.empty()) {
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(handle, CURLOPT_USERNAME, request.userName.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, request.password.Reveal().c_str());
    }
    // curl does not copy the list either, so it has to live until curl_easy_perform returns.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    auto addHeader = [&headers](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown != nullptr) {
            // The grown list includes the old one, so ownership is released before the reset,
            // which would otherwise free nodes still in use. On failure curl returns null and the
            // old list stays valid.
            headers.release();
            headers.reset(grown);
        }
    };
    for (const auto& [name, value] : request.headers) {
        addHeader(name + ": " + value);
    }
    for (const auto& [name, value] : request.secretHeaders) {
        addHeader(name + ": " + value.Reveal());
    }
    if (request.method == "PUT" || request.method == "POST") {
        addHeader("Content-Type: " + request.contentType);
    }
    // No "Expect: 100-continue" pause before a small upload.
    addHeader("Expect:");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        // Part of an answer may have arrived before the failure; callers never get it.
        response.body.clear();
        // Tested first because a refusal by Receive reaches this point as a plain write error.
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = "The server's answer is too large";
        } else if (code == CURLE_ABORTED_BY_CALLBACK) {
            response.error = "The request was cancelled";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            response.error = "The server did not answer in time";
        } else {
            response.error = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(code);
        }
        return response;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    char* contentType = nullptr;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType);
    // Means that a whole answer arrived, whatever its status: a 404 is completed too, so callers
    // have to check `status`.
    response.completed = true;
    response.status = status;
    // The text belongs to the curl handle, so it is copied before the handle is cleaned up on
    // return.
    response.contentType = contentType != nullptr ? contentType : "";
    return response;
}

} // namespace platform
