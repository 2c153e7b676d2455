/*
 * Makes requests and responses through factories, as their constructors are private, so each
 * starts out owned by a counted reference.
 */
#include "common/promotion/http_types.h"

namespace pilo {

Ref<HttpRequest> HttpRequest::create(std::string url, Object* target, Handler handler)
{
    return Ref<HttpRequest>(new HttpRequest(std::move(url), target, std::move(handler)));
}

Ref<HttpResponse> HttpResponse::create(HttpRequest* request)
{
    return Ref<HttpResponse>(new HttpResponse(request));
}

} // namespace pilo
