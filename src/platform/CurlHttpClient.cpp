/*
 * Runs HTTP requests on libcurl's multi interface and hands their results back through poll(),
 * without waiting for them. start() numbers a request, configures an easy handle and adds it to
 * the multi handle. From there transfers move inside poll() or, once a watcher is set, through
 * socketReady() and timeoutElapsed(). Ended transfers and requests that failed early wait in two
 * queues, which poll() empties. Easy handles are reused and share one cookie jar. The request
 * state is not locked, so calls must not overlap between threads.
 */
#include "platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/PercentEncoding.h"

namespace dd {
namespace {

// Idle easy handles kept for reuse; beyond this they are freed.
constexpr std::size_t kMaxIdleHandles = 8;
// A longer chain of redirects ends the transfer with an error.
constexpr long kMaxRedirects = 5;

// The static runs curl's global set-up once, on the first call, and later clients get the same
// outcome.
bool globalInitOk() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// Rounds up and never gives less than 1, because libcurl reads a time-out of 0 as "no limit" or
// "use the default". So 2.5 s gives 2500 and 0.0004 s gives 1.
long toMilliseconds(double seconds) {
    return static_cast<long>(std::max(1.0, std::ceil(seconds * 1000.0)));
}

// Builds "a=1&b=2". Names and values are encoded separately, so that a separator inside one is not
// taken for a real one.
std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& form) {
    std::string body;
    for (const auto& [name, value] : form) {
        if (!body.empty()) body += '&';
        body += percentEncode(name);
        body += '=';
        body += percentEncode(value);
    }
    return body;
}

// One request under way. curl holds this object's address, its error buffer and its postBody while
// the transfer runs, so it must neither move nor die before release(); that is why the map stores
// it by unique_ptr.
struct Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    std::string postBody;
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Tested before appending, so body never grows past maxBytes. With a limit of 100 and 90 bytes
    // held, 10 more are taken and 20 are refused. This also stops a reply whose length was not
    // announced.
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // makes curl end the transfer with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int interestOf(int what) {
    switch (what) {
        case CURL_POLL_IN:
            return HttpSocketWatcher::Read;
        case CURL_POLL_OUT:
            return HttpSocketWatcher::Write;
        case CURL_POLL_INOUT:
            return HttpSocketWatcher::Read | HttpSocketWatcher::Write;
        default:
            // Covers curl's request to stop watching the socket, passed on as an interest of 0.
            return 0;
    }
}

int onSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
    static_cast<HttpSocketWatcher*>(user)->watchSocket(static_cast<int>(socket), interestOf(what));
    return 0;
}

// curl sends -1 to have its timer dropped, and the value is passed on unchanged, so the watcher
// has to handle it.
int onTimer(CURLM*, long milliseconds, void* user) {
    static_cast<HttpSocketWatcher*>(user)->scheduleTimeout(milliseconds);
    return 0;
}

}  // namespace

struct CurlHttpClient::Impl {
    double defaultTimeout;
    std::size_t maxReplyBytes;
    TransportSecurity security;
    CURLM* multi = nullptr;
    // The cookies servers set (the back office's session cookie), shared by every transfer and
    // kept in memory only, for as long as the client lives.
    CURLSH* cookies = nullptr;
    // curl does not copy this list. All posts point at this one, so it must outlive every handle.
    curl_slist* headers = nullptr;
    // Ids count up from 1, so the 0 in a fresh Transfer never belongs to a request.
    HttpRequestId nextId = 1;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
    // Requests that failed before reaching the network; reported by the next poll.
    std::vector<std::pair<HttpRequestId, HttpResponse>> early;
    // Transfers that ended, until the next poll hands them back.
    std::vector<std::pair<HttpRequestId, HttpResponse>> finished;
    std::vector<CURL*> idle;
    // Set: the watcher's event loop drives the transfers; unset: poll() does.
    HttpSocketWatcher* watcher = nullptr;

    // Gives a handle with default options, reused if one is idle. The result is null when curl
    // cannot create one, which callers have to check.
    CURL* takeHandle() {
        if (idle.empty()) return curl_easy_init();
        CURL* easy = idle.back();
        idle.pop_back();
        // curl_easy_reset leaves the list of cookie files behind (libcurl 7.88); clear it first.
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, nullptr);
        curl_easy_reset(easy);
        return easy;
    }

    // The handle keeps the options of its last request while idle; takeHandle clears them before
    // the next use.
    void recycle(CURL* easy) {
        if (idle.size() < kMaxIdleHandles) {
            idle.push_back(easy);
        } else {
            curl_easy_cleanup(easy);
        }
    }

    // A handle must leave the multi handle before it can be reset, freed or added again.
    void release(Transfer& transfer) {
        curl_multi_remove_handle(multi, transfer.easy);
        recycle(transfer.easy);
        transfer.easy = nullptr;
    }

    // Returns the id so that start() answers the same way for a refused request as for a running
    // one; the caller learns of the failure from poll().
    HttpRequestId fail(HttpRequestId id, std::string error) {
        HttpResponse response;
        response.error = std::move(error);
        early.emplace_back(id, std::move(response));
        return id;
    }

    // Returns false if curl rejects the URL, the protocol limits or the CA file, and the request
    // must then not run. The results of the other options are not looked at.
    bool configure(Transfer& t, const HttpRequest& request) {
        CURL* e = t.easy;
        const double timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : defaultTimeout;
        bool ok = curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
        // The first limit covers the URL given and the second the places a redirect leads to.
        // Without the second, a server could send the client on to another scheme.
        ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
        // libcurl's defaults, stated: a certificate that does not verify fails the transfer.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!security.caFile.empty()) {
            ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, security.caFile.c_str()) == CURLE_OK;
        }
        // Stops libcurl from using signals for time-outs, which would disturb a process with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, toMilliseconds(timeout));
        // Connecting gets the smaller of the two limits, so a request with a short time-out does
        // not get a longer one for this phase.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         toMilliseconds(std::min(timeout, kConnectTimeoutSeconds)));
        // Ends a transfer early when the server announces too large a body; writeBody counts the
        // bytes that actually arrive.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        // collect() gets from a finished handle back to its Transfer through this pointer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(&t));
        if (cookies) {
            curl_easy_setopt(e, CURLOPT_SHARE, cookies);
            // An empty file name turns the cookie engine on without reading any file.
            curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
        }
        if (request.method == HttpRequest::Method::Post) {
            // Kept in the Transfer because CURLOPT_POSTFIELDS stores the pointer and not a copy; a
            // local string would be gone when curl sends it.
            t.postBody = encodeForm(request.form);
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t.postBody.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.c_str());
            // Removes curl's own "Expect: 100-continue", which would stall larger posts.
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
        }
        return ok;
    }

    HttpRequestId begin(HttpRequestId id, const HttpRequest& request) {
        if (!multi) return fail(id, "HTTP client not initialised");
        // Checked before a handle is even taken, so a refused request sends nothing. An empty
        // refusal text means the URL is accepted.
        if (request.carriesSecret) {
            if (std::string refusal = security.passwordRefusal(request.url); !refusal.empty()) {
                return fail(id, std::move(refusal));
            }
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->id = id;
        transfer->maxBytes = maxReplyBytes;
        transfer->easy = takeHandle();
        if (!transfer->easy) return fail(id, "curl_easy_init failed");
        if (!configure(*transfer, request)) {
            recycle(transfer->easy);
            return fail(id, "unsupported URL: " + request.url);
        }
        const CURLMcode added = curl_multi_add_handle(multi, transfer->easy);
        if (added != CURLM_OK) {
            recycle(transfer->easy);
            return fail(id, curl_multi_strerror(added));
        }
        // The map must own the transfer before advance() runs, since that call can already finish
        // it, and collect() then erases it by id.
        transfers.emplace(id, std::move(transfer));
        advance();
        return id;
    }

    // A null watcher removes the callbacks and returns the client to polling. The multi handle
    // must exist, which both callers check.
    void watchWith(HttpSocketWatcher* w) {
        watcher = w;
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, w ? onSocket : nullptr);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, static_cast<void*>(w));
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, w ? onTimer : nullptr);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, static_cast<void*>(w));
    }

    // Advances every transfer that can move now; a new one's request goes out on a kept-alive
    // connection at once, rather than when the next poll or wake-up comes. A transfer this
    // finishes is handed back by the next poll.
    void advance() {
        if (watcher) {
            // This pseudo socket makes curl look at its timers, which is also how a newly added
            // transfer is started.
            act(CURL_SOCKET_TIMEOUT, 0);
            return;
        }
        int running = 0;
        const CURLMcode performed = curl_multi_perform(multi, &running);
        if (performed != CURLM_OK)
            Log::error(std::string("ERROR : ") + curl_multi_strerror(performed));
        collect();
    }

    void act(curl_socket_t socket, int events) {
        int running = 0;
        const CURLMcode acted = curl_multi_socket_action(multi, socket, events, &running);
        if (acted != CURLM_OK) Log::error(std::string("ERROR : ") + curl_multi_strerror(acted));
        // One socket event can end several transfers, so all finished ones are gathered, also
        // after an error.
        collect();
    }

    // Moves the transfers curl reports done into `finished`.
    void collect() {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            char* privateData = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
            auto* transfer = reinterpret_cast<Transfer*>(privateData);
            if (!transfer) continue;
            const CURLcode code = message->data.result;  // read before the handle is removed
            const HttpRequestId id = transfer->id;
            // The order matters: finish() still reads from the handle, release() then gives it
            // back, and erase() destroys the Transfer. That is why the id was copied beforehand.
            HttpResponse response = finish(*transfer, code);
            release(*transfer);
            transfers.erase(id);
            finished.emplace_back(id, std::move(response));
        }
    }

    HttpResponse finish(Transfer& t, CURLcode code) {
        HttpResponse response;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.status);
        if (code != CURLE_OK) {
            // A body refused by writeBody reaches this point as a plain write error, so the flag
            // supplies the real reason. The other code means that curl itself refused the size.
            if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                response.error = "reply too large";
            } else if (t.errorBuffer[0] != '\0') {
                response.error = t.errorBuffer;
            } else {
                response.error = curl_easy_strerror(code);
            }
            return response;
        }
        // The body is handed over before the status test, so an error page stays readable: a 404
        // gives "HTTP 404" together with its body. A transfer that broke off returns above without
        // its partial body.
        response.body = std::move(t.body);
        if (response.status >= 400) {
            response.error = "HTTP " + std::to_string(response.status);
            return response;
        }
        response.ok = true;
        return response;
    }
};

CurlHttpClient::CurlHttpClient(double defaultTimeoutSeconds, std::size_t maxReplyBytes,
                               TransportSecurity security)
    : impl_(std::make_unique<Impl>()) {
    // Zero or a negative value selects the built-in default.
    impl_->defaultTimeout =
        defaultTimeoutSeconds > 0 ? defaultTimeoutSeconds : kDefaultTimeoutSeconds;
    impl_->maxReplyBytes = maxReplyBytes;
    impl_->security = std::move(security);
    if (!globalInitOk()) {
        Log::error("ERROR : curl_global_init failed");
        // Leaves multi null. The client can still be called, and begin() turns each request into a
        // failure.
        return;
    }
    impl_->multi = curl_multi_init();
    if (!impl_->multi) Log::error("ERROR : curl_multi_init failed");
    impl_->cookies = curl_share_init();
    if (!impl_->cookies ||
        curl_share_setopt(impl_->cookies, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK) {
        Log::error("ERROR : curl_share_init failed; cookies are not kept");
    }
    impl_->headers = curl_slist_append(nullptr, "Expect:");
}

CurlHttpClient::~CurlHttpClient() {
    // Detached first, so that the clean-up below cannot call a watcher that may already be gone.
    if (impl_->multi) impl_->watchWith(nullptr);
    for (auto& [id, transfer] : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
    for (CURL* easy : impl_->idle) curl_easy_cleanup(easy);
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
    // The jar can be freed only when no handle uses it any more, hence after all easy handles. The
    // header list follows for the same reason.
    if (impl_->cookies) curl_share_cleanup(impl_->cookies);
    curl_slist_free_all(impl_->headers);
}

HttpRequestId CurlHttpClient::start(HttpRequest request) {
    auto& impl = *impl_;
    const HttpRequestId id = impl.begin(impl.nextId++, request);
    // A watcher wakes its loop on sockets and time-outs only: what ended here needs a word.
    if (impl.watcher && (!impl.early.empty() || !impl.finished.empty())) {
        impl.watcher->handBackSoon();
    }
    return id;
}

// An id can be in one of three places: failed early, finished but not yet handed back, or still
// running. After this call poll() does not return it, and an unknown id changes nothing.
void CurlHttpClient::cancel(HttpRequestId id) {
    auto& impl = *impl_;
    std::erase_if(impl.early, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(impl.finished, [id](const auto& entry) { return entry.first == id; });
    const auto it = impl.transfers.find(id);
    if (it == impl.transfers.end()) return;
    // Has to come before the erase, which frees the memory that curl's handle points to.
    impl.release(*it->second);
    impl.transfers.erase(it);
}

// Returns what has ended so far and does not wait. Early failures come first. With a watcher set
// it only empties the queues, because the event loop moves the transfers.
std::vector<std::pair<HttpRequestId, HttpResponse>> CurlHttpClient::poll() {
    auto& impl = *impl_;
    std::vector<std::pair<HttpRequestId, HttpResponse>> done;
    done.swap(impl.early);
    if (impl.multi && !impl.watcher && !impl.transfers.empty()) impl.advance();
    std::move(impl.finished.begin(), impl.finished.end(), std::back_inserter(done));
    impl.finished.clear();
    return done;
}

bool CurlHttpClient::setSocketWatcher(HttpSocketWatcher* watcher) {
    auto& impl = *impl_;
    if (!impl.multi) return false;
    // curl announces a socket only when its state changes: one already in use by a polled
    // transfer would never be announced, so the switch waits for a moment with none.
    if (watcher && !impl.transfers.empty()) return false;
    impl.watchWith(watcher);
    return true;
}

// For the watcher's loop to call when a socket it was asked to watch is ready; ignored in polling
// mode.
void CurlHttpClient::socketReady(int socket, int ready) {
    auto& impl = *impl_;
    if (!impl.multi || !impl.watcher) return;
    const int events = ((ready & HttpSocketWatcher::Read) ? CURL_CSELECT_IN : 0) |
                       ((ready & HttpSocketWatcher::Write) ? CURL_CSELECT_OUT : 0);
    impl.act(static_cast<curl_socket_t>(socket), events);
}

// Belongs to scheduleTimeout: the loop calls it when the time given there has run out, so that
// curl can handle its time-outs and retries.
void CurlHttpClient::timeoutElapsed() {
    auto& impl = *impl_;
    if (!impl.multi || !impl.watcher) return;
    impl.act(CURL_SOCKET_TIMEOUT, 0);
}

void CurlHttpClient::forgetCookies() {
    auto& impl = *impl_;
    if (!impl.cookies) return;
    CURL* easy = impl.takeHandle();
    if (!easy) return;
    // Through a handle on the shared jar: the jar itself has no call of its own for this.
    curl_easy_setopt(easy, CURLOPT_SHARE, impl.cookies);
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    impl.recycle(easy);
}

// Counts results that wait for poll() too, so it reaches zero only when everything has been handed
// back or cancelled.
std::size_t CurlHttpClient::inFlight() const {
    return impl_->transfers.size() + impl_->early.size() + impl_->finished.size();
}

}  // namespace dd
