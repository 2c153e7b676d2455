#pragma once

#include "common/promotion/http_types.h"
#include "common/promotion/kp_response.h"
#include "common/promotion/promotion_reply.h"
#include "common/promotion/promotion_settings.h"

#include <type_traits>

namespace pilo {

class Node;

// The promotion feed client. Transfers run on worker threads; the screen that asks
// polls for the result on the engine thread and gets its handler or call-back called
// there. A screen that goes away stops polling: its handler is then never called, and
// the worker, which holds only its own transfer record, runs to its end. One request
// and one download may be pending per screen at a time.

// The transfer library's global set-up. Call once at start-up; the client also calls it
// on the engine thread before its first transfer.
void initPromotionTransfers();
// Cancels the running transfers and waits for their workers (also done at exit).
void shutdownPromotionTransfers();
size_t runningPromotionTransfers();

// Asks the service for the current promotion. False, and nothing happens, when the
// service address is empty or a request of this screen is still pending; otherwise the
// handler is called later as handler(screen, response).
bool getPromotionLink(Node* screen, HttpRequest::Handler handler);
template <class T, class U>
requires std::is_base_of_v<U, T>
bool getPromotionLink(T* screen, void (U::*handler)(Node*, HttpResponse*))
{
    U* self = screen;
    return getPromotionLink(screen, [self, handler](Node* client, HttpResponse* response) {
        (self->*handler)(client, response);
    });
}

// Fetches the picture of the promotion record when it is not in the writable folder
// yet. True when the download started: the call-back then runs once it has ended,
// whether or not a picture was kept. False (no call-back) when nothing is to fetch.
bool checkDownload(Node* screen, Ref<KpResponse> callback);
template <class T, class U>
requires std::is_base_of_v<U, T>
bool checkDownload(T* screen, void (U::*callback)())
{
    return checkDownload(screen, KpResponse::create(screen, callback));
}

// The screen that asked is leaving before its reply or picture came: what it waits for
// goes to `heir` instead, to these handlers, once `heir` is running. False when it was
// waiting for nothing.
bool handOverPromotion(Node* from, Node* heir, HttpRequest::Handler onReply,
                       Ref<KpResponse> onDownloaded);
template <class T, class U>
requires std::is_base_of_v<U, T>
bool handOverPromotion(Node* from, T* heir, void (U::*onReply)(Node*, HttpResponse*),
                       void (U::*onDownloaded)())
{
    U* self = heir;
    return handOverPromotion(
        from, heir,
        [self, onReply](Node* client, HttpResponse* response) {
            (self->*onReply)(client, response);
        },
        KpResponse::create(heir, onDownloaded));
}

// The cached picture of the promotion record does not load (garbage, cut short, too
// many pixels): removed, with a log line, so that the next reply fetches it again
// instead of keeping a banner that never shows. Only a plain name in the writable
// folder is ever removed.
void forgetPromotionPicture();

// What both reply handlers do: the reply rule, and for a missing picture the
// "isDownloadComplete" marker and the download. True when a download started.
bool handlePromotionReply(Node* screen, HttpResponse* response, Ref<KpResponse> onDownloaded);

} // namespace pilo
