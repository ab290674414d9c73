/*
 * Decides in a fixed order whether a request is refused, sent to the login form or passed on to
 * the API or the pages. handle() runs route() and then secure(), so the early returns in route()
 * carry the security headers too. The access check has to stay ahead of the dispatch, and the
 * login path ahead of the access check.
 */
#include "webrouter.h"

#include "webapi.h"
#include "webpages.h"
#include "webrequest.h"

#include <QUrlQuery>

// The API and the pages are held by reference and must outlive the router; the access rules are a
// member of its own.
WebRouter::WebRouter(WebApi &api, WebPages &pages, const WebAccess &access)
    : m_api(api), m_pages(pages), m_access(access)
{
}

void WebRouter::secure(WebResponse *response)
{
    // No inline script, nothing from elsewhere, never in a frame. The chart
    // library sets style attributes on what it draws; style elements stay out.
    response->addHeader("Content-Security-Policy",
                        "default-src 'none'; script-src 'self'; style-src 'self'; style-src-attr 'unsafe-inline'; "
                        "img-src 'self' data:; connect-src 'self'; form-action 'self'; base-uri 'none'; "
                        "frame-ancestors 'none'");
    response->addHeader("X-Content-Type-Options", "nosniff");
    response->addHeader("X-Frame-Options", "DENY");
    response->addHeader("Referrer-Policy", "no-referrer");
    // Assets keep their own max-age=300; pages and refusals, which set nothing, are not to be
    // stored.
    if (response->header("Cache-Control").isEmpty())
        response->addHeader("Cache-Control", "no-store");
}

WebResponse WebRouter::handle(const WebRequest &request) const
{
    WebResponse response = route(request);
    secure(&response);
    return response;
}

WebResponse WebRouter::route(const WebRequest &request) const
{
    // The headers are a hash, so distinct names are counted: 64 pass, 65 get 431.
    if (request.headers.size() > MaxHeaders)
        return WebResponse::error(431, QStringLiteral("Too many header fields."));
    // POST is let through for this one path; a POST to /api/ still gets 405.
    const bool loginPost = request.method == "POST" && request.path == QLatin1String("/login");
    if (request.method != "GET" && request.method != "HEAD" && !loginPost) {
        WebResponse response = WebResponse::error(405, QStringLiteral("This server only reads."));
        response.addHeader("Allow", "GET, HEAD");
        return response;
    }
    // Without a token a browser must still reach the form that takes one.
    if (request.path == QLatin1String("/login"))
        return login(request);
    if (!m_access.allows(request) && !WebPages::isPublic(request.path)) {
        // A browser is sent to the form; a program is told what is missing.
        if (!request.path.startsWith(QLatin1String("/api/"))
            && request.header("accept").contains("text/html")) {
            // An API path never comes here, even if it accepts HTML, so a program gets 401 and not
            // a login page.
            WebResponse response;
            response.status = 303;
            response.addHeader("Location", "/login");
            return response;
        }
        WebResponse response = WebResponse::error(401, QStringLiteral("An access token is required."));
        response.addHeader("WWW-Authenticate", "Bearer realm=\"tensimo-web\"");
        return response;
    }
    // The closing slash matters: /series is a page, while /series/7 goes to the API.
    if (request.path.startsWith(QLatin1String("/api/")) || request.path.startsWith(QLatin1String("/tests/"))
        || request.path.startsWith(QLatin1String("/series/")))
        return m_api.serve(request);
    return m_pages.serve(request);
}

WebResponse WebRouter::login(const WebRequest &request) const
{
    if (request.method != "POST")
        return m_pages.login(request, false);
    const QUrlQuery form(QString::fromUtf8(request.body));
    // Percent escapes are undone before the comparison, so %2B counts as a plus sign.
    const QByteArray token = form.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8();
    if (!m_access.isToken(token))
        return m_pages.login(request, true);
    // 303 makes the browser fetch the start page with GET, so reloading it does not send the token
    // again.
    WebResponse response;
    response.status = 303;
    response.addHeader("Location", "/");
    // Secure behind a TLS proxy, which says so.
    response.addHeader("Set-Cookie",
                       m_access.sessionCookie(request.header("x-forwarded-proto") == "https"));
    return response;
}
