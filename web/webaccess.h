#ifndef WEBACCESS_H
#define WEBACCESS_H

#include <QByteArray>
#include <QString>

struct WebRequest;

// Who may read: everyone on loopback without a token; with a token, only a
// request that carries it as a bearer header or holds the session cookie
// the login form sets. Both are compared in constant time.
class WebAccess
{
public:
    // Without a token every request is let in (loopback only: the program
    // refuses another address without one).
    WebAccess() = default;
    explicit WebAccess(const QByteArray &token);

    // The token of a file that only its owner can read or write (mode 0600
    // or stricter); false with the reason otherwise.
    static bool loadTokenFile(const QString &path, QByteArray *token, QString *error);
    static bool equalInConstantTime(const QByteArray &a, const QByteArray &b);

    bool requiresToken() const { return !m_token.isEmpty(); }
    bool allows(const WebRequest &request) const;
    // Whether text is the token (a login form's answer).
    bool isToken(const QByteArray &text) const;
    // The Set-Cookie value after a good login: the session, not the token.
    QByteArray sessionCookie(bool secure) const;

    static constexpr const char *CookieName = "tensimo_session";

private:
    QByteArray m_token;
    QByteArray m_session; // HMAC of the token: a cookie that leaks does not give the token
};

#endif
