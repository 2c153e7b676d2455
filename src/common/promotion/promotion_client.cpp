#include "common/promotion/promotion_client.h"

#include "common/game_status.h"
#include "common/promotion/transfer_job.h"
#include "common/settings_keys.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace pilo {
namespace {

constexpr const char* kTag = "promotion";
constexpr float kDownloadPollInterval = 0.1f;

using promotion::TransferJob;

// The request poller, set on the screen that asked, every frame. It holds the request
// (engine thread only) and shares the transfer record with the worker.
class ResponsePoller {
public:
    ResponsePoller(Node* screen, Ref<HttpRequest> request, std::shared_ptr<TransferJob> job)
        : screen_(screen), request_(std::move(request)), job_(std::move(job))
    {
    }

    static TimerKey key() { return TimerKey::of(&ResponsePoller::checkResponse); }
    static constexpr float kInterval = 0;
    void poll(float dt) { checkResponse(dt); }
    Node* screen() const { return screen_; }
    // The screen that asked is leaving: the reply goes to `heir`'s handler instead.
    void handOver(Node* heir, HttpRequest::Handler handler)
    {
        screen_ = heir;
        heirHandler_ = std::move(handler);
        handedOver_ = true;
    }

    void checkResponse(float)
    {
        if (!job_->finished.load(std::memory_order_acquire)) {
            return;
        }
        Director::instance().scheduler().unschedule(screen_, key());
        if (!job_->error.empty()) {
            PILO_LOGW(kTag, "promotion request ended early: %s", job_->error.c_str());
        }
        if (job_->tooLarge) {
            PILO_LOGW(kTag, "promotion reply larger than the limit; ignored");
        }
        Ref<HttpResponse> response = HttpResponse::create(request_);
        response->setBody(std::move(job_->body));
        response->setHeaders(std::move(job_->headers));
        response->setStatusCode(job_->statusCode);
        response->setErrorText(job_->error);
        // Delivered means succeeded; the handlers judge the body themselves.
        response->setSucceeded(response->request() != nullptr);
        if (handedOver_) {
            if (heirHandler_) {
                heirHandler_(screen_, response);
            }
            return;
        }
        const HttpRequest::Handler& handler = request_->handler();
        if (request_->target() && handler) {
            handler(screen_, response);
        }
    }

private:
    Node* screen_;
    Ref<HttpRequest> request_;
    std::shared_ptr<TransferJob> job_;
    bool handedOver_ = false;
    HttpRequest::Handler heirHandler_;
};

// The download poller, set on the screen that asked, every 0.1 s.
class DownloadPoller {
public:
    DownloadPoller(Node* screen, Ref<KpResponse> callback, std::shared_ptr<TransferJob> job)
        : screen_(screen), callback_(std::move(callback)), job_(std::move(job))
    {
    }

    static TimerKey key() { return TimerKey::of(&DownloadPoller::checkThread); }
    static constexpr float kInterval = kDownloadPollInterval;
    void poll(float dt) { checkThread(dt); }
    Node* screen() const { return screen_; }
    void handOver(Node* heir, Ref<KpResponse> callback)
    {
        screen_ = heir;
        callback_ = std::move(callback);
    }

    void checkThread(float)
    {
        // This download's own flag: the record's downloadComplete stays true once any
        // download has ended, which would call a later one back before its picture.
        if (!job_->finished.load(std::memory_order_acquire)) {
            return;
        }
        Director::instance().scheduler().unschedule(screen_, key());
        // Set after a failed download too: it tells that a download has ended, not that a picture
        // is there.
        GameStatus::sharedInstance()->promotion->downloadComplete = true;
        if (job_->tooLarge) {
            PILO_LOGW(kTag, "promotion picture larger than the limit; nothing written");
        } else if (!job_->pictureWritten) {
            PILO_LOGW(kTag, "promotion picture not kept (status %ld%s%s)", job_->statusCode,
                      job_->error.empty() ? "" : ", ", job_->error.c_str());
        }
        PILO_LOGI(kTag, "end download");
        // Taken into a local reference, so the call-back object stays alive for the whole call and
        // is let go afterwards.
        Ref<KpResponse> callback = std::move(callback_);
        if (callback) {
            callback->call();
        }
    }

private:
    Node* screen_;
    Ref<KpResponse> callback_;
    std::shared_ptr<TransferJob> job_;
};

// The pollers waiting now, so that a screen that leaves can pass its own on. Engine
// thread only; a poller goes with its timer.
template <class Poller> std::vector<std::weak_ptr<Poller>>& waiting()
{
    static std::vector<std::weak_ptr<Poller>> pollers;
    return pollers;
}

template <class Poller> void noteWaiting(const std::shared_ptr<Poller>& poller)
{
    auto& pollers = waiting<Poller>();
    std::erase_if(pollers, [](const auto& p) { return p.expired(); });
    pollers.push_back(poller);
}

// Moves `from`'s poller of this kind, if any, to `heir`; true when there was one.
template <class Poller, class Handler> bool handOverWaiting(Node* from, Node* heir, Handler handler)
{
    Scheduler& scheduler = Director::instance().scheduler();
    for (const auto& weak : waiting<Poller>()) {
        const std::shared_ptr<Poller> poller = weak.lock();
        if (!poller || poller->screen() != from || !scheduler.isScheduled(from, Poller::key())) {
            continue;
        }
        scheduler.unschedule(from, Poller::key());
        poller->handOver(heir, std::move(handler));
        scheduler.schedule(
            heir, Poller::key(), [poller](float dt) { poller->poll(dt); }, Poller::kInterval);
        return true;
    }
    return false;
}

} // namespace

void initPromotionTransfers()
{
    promotion::initTransfers();
}

void shutdownPromotionTransfers()
{
    promotion::shutdownTransfers();
}

size_t runningPromotionTransfers()
{
    return promotion::runningTransfers();
}

bool getPromotionLink(Node* screen, HttpRequest::Handler handler)
{
    if (!screen) {
        return false;
    }
    const std::string server = promotionServerAddress();
    if (server.empty()) {
        return false;
    }
    Scheduler& scheduler = Director::instance().scheduler();
    if (scheduler.isScheduled(screen, ResponsePoller::key())) {
        PILO_LOGW(kTag, "a promotion request of this screen is still pending");
        return false;
    }
    const std::string address = promotionRequestAddress(server, currentLanguage());
    Ref<HttpRequest> request = HttpRequest::create(address, screen, std::move(handler));

    initPromotionTransfers();
    const PromotionLimits limits = promotionLimits();
    auto job = std::make_shared<TransferJob>();
    job->kind = TransferJob::Kind::Reply;
    job->url = address;
    job->caFile = promotionCaFile();
    job->timeout = limits.transferTimeout;
    job->maxBodyBytes = limits.maxReplyBytes;

    auto poller = std::make_shared<ResponsePoller>(screen, request, job);
    scheduler.schedule(
        screen, ResponsePoller::key(), [poller](float dt) { poller->poll(dt); },
        ResponsePoller::kInterval);
    noteWaiting(poller);
    // A worker that cannot start finishes the job at once; the poller then delivers an
    // empty reply, so the caller still moves on.
    promotion::startTransfer(job);
    return true;
}

namespace {

// Only the path the reply rule makes, a plain name in the writable folder.
bool isOwnPicturePath(const PromotionInfo& promotion)
{
    auto& files = FileUtils::instance();
    const auto name = pictureFileName(promotion.imageUrl);
    if (!name || !files.hasWritableFolder() ||
        promotion.imagePath != files.writablePath() + *name) {
        PILO_LOGW(kTag, "promotion picture path is not a plain name in the writable folder");
        return false;
    }
    return true;
}

} // namespace

void forgetPromotionPicture()
{
    const PromotionInfo& promotion = *GameStatus::sharedInstance()->promotion;
    if (promotion.imagePath.empty() || !isOwnPicturePath(promotion)) {
        return;
    }
    if (::unlink(promotion.imagePath.c_str()) == 0) {
        PILO_LOGW(kTag, "promotion picture %s does not load; removed, to be fetched again",
                  promotion.imagePath.c_str());
    } else if (errno != ENOENT) {
        PILO_LOGE(kTag, "promotion picture %s does not load and cannot be removed: %s",
                  promotion.imagePath.c_str(), std::strerror(errno));
    }
}

bool checkDownload(Node* screen, Ref<KpResponse> callback)
{
    const PromotionInfo& promotion = *GameStatus::sharedInstance()->promotion;
    auto& files = FileUtils::instance();
    if (!screen || promotion.imagePath.empty() || promotion.imageUrl.empty() ||
        files.isFileExist(promotion.imagePath)) {
        return false;
    }
    if (!isOwnPicturePath(promotion)) {
        return false;
    }
    Scheduler& scheduler = Director::instance().scheduler();
    if (scheduler.isScheduled(screen, DownloadPoller::key())) {
        PILO_LOGW(kTag, "a promotion download of this screen is still pending");
        return false;
    }

    initPromotionTransfers();
    const PromotionLimits limits = promotionLimits();
    auto job = std::make_shared<TransferJob>();
    job->kind = TransferJob::Kind::Picture;
    job->url = promotion.imageUrl;
    job->picturePath = promotion.imagePath;
    job->caFile = promotionCaFile();
    job->timeout = limits.transferTimeout;
    job->maxBodyBytes = limits.maxPictureBytes;

    auto poller = std::make_shared<DownloadPoller>(screen, std::move(callback), job);
    scheduler.schedule(
        screen, DownloadPoller::key(), [poller](float dt) { poller->poll(dt); },
        DownloadPoller::kInterval);
    noteWaiting(poller);
    promotion::startTransfer(job);
    return true;
}

bool handOverPromotion(Node* from, Node* heir, HttpRequest::Handler onReply,
                       Ref<KpResponse> onDownloaded)
{
    if (!from || !heir || from == heir) {
        return false;
    }
    const bool reply = handOverWaiting<ResponsePoller>(from, heir, std::move(onReply));
    const bool picture = handOverWaiting<DownloadPoller>(from, heir, std::move(onDownloaded));
    return reply || picture;
}

bool handlePromotionReply(Node* screen, HttpResponse* response, Ref<KpResponse> onDownloaded)
{
    // Without a folder of its own the picture has nowhere to go, and no banner comes.
    if (!FileUtils::instance().hasWritableFolder()) {
        return false;
    }
    PromotionInfo& promotion = *GameStatus::sharedInstance()->promotion;
    if (applyPromotionReply(response, promotion, FileUtils::instance().writablePath()) !=
        ReplyOutcome::DownloadNeeded) {
        return false;
    }
    auto& store = SettingsStore::instance();
    store.setBoolForKey(keys::kDownloadComplete, false);
    store.flush();
    return checkDownload(screen, std::move(onDownloaded));
}

} // namespace pilo
