#pragma once

#include "engine/object.h"

#include <functional>
#include <string>
#include <vector>

namespace pilo {

class Node;
class HttpResponse;

// A GET of the promotion service and the screen handler its reply goes to. Engine
// objects count their references without atomics, so requests and responses live on
// the engine thread only; the worker fills a plain transfer record instead.
class HttpRequest : public Object {
public:
    enum class Method { Get };
    // Called as handler(client, response); client is the screen that asked.
    using Handler = std::function<void(Node* client, HttpResponse* response)>;

    static Ref<HttpRequest> create(std::string url, Object* target, Handler handler);

    const std::string& url() const { return url_; }
    Method method() const { return Method::Get; }
    // Not retained: the poller that delivers the reply lives on the target's screen.
    Object* target() const { return target_; }
    const Handler& handler() const { return handler_; }

private:
    HttpRequest(std::string url, Object* target, Handler handler)
        : url_(std::move(url)), target_(target), handler_(std::move(handler))
    {
    }
    std::string url_;
    Object* target_;
    Handler handler_;
};

class HttpResponse : public Object {
public:
    static Ref<HttpResponse> create(HttpRequest* request);

    HttpRequest* request() const { return request_; }
    const std::vector<char>& body() const { return body_; }
    std::string bodyText() const { return {body_.begin(), body_.end()}; }
    const std::vector<char>& headers() const { return headers_; }
    // -1 when no status line was read (no connection, time-out, refused address).
    long statusCode() const { return statusCode_; }
    bool succeeded() const { return succeeded_; }
    // Why the transfer failed; empty when it ran to its end.
    const std::string& errorText() const { return errorText_; }

    void setBody(std::vector<char> body) { body_ = std::move(body); }
    void setHeaders(std::vector<char> headers) { headers_ = std::move(headers); }
    void setStatusCode(long code) { statusCode_ = code; }
    void setSucceeded(bool succeeded) { succeeded_ = succeeded; }
    void setErrorText(std::string text) { errorText_ = std::move(text); }

private:
    explicit HttpResponse(HttpRequest* request) : request_(request) {}
    Ref<HttpRequest> request_;
    std::vector<char> body_;
    std::vector<char> headers_;
    long statusCode_ = -1;
    bool succeeded_ = false;
    std::string errorText_;
};

} // namespace pilo
