#ifndef WEBROUTER_H
#define WEBROUTER_H

#include "webaccess.h"
#include "webresponse.h"

class WebApi;
class WebPages;
struct WebRequest;

// Every request passes here: read-only methods, the token beyond loopback,
// then the API or a page; every answer gets the security headers.
class WebRouter
{
public:
    WebRouter(WebApi &api, WebPages &pages, const WebAccess &access);

    WebResponse handle(const WebRequest &request) const;

    static constexpr int MaxHeaders = 64;
    // The headers every answer carries.
    static void secure(WebResponse *response);

private:
    WebResponse route(const WebRequest &request) const;
    WebResponse login(const WebRequest &request) const;

    WebApi &m_api;
    WebPages &m_pages;
    WebAccess m_access;
};

#endif
