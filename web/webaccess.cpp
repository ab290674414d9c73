/*
 * Decides whether a request may read, from a token and a session value derived from it. isToken()
 * judges what a login form sent, sessionCookie() gives the browser the derived value, and allows()
 * accepts either proof on later requests. Without a token it lets every request in.
 */
#include "webaccess.h"

#include "webrequest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>

// The session depends on the token alone, so no list of sessions is kept: a cookie still holds
// after a restart with the same token, and a new token ends them all.
WebAccess::WebAccess(const QByteArray &token)
    : m_token(token),
      m_session(QMessageAuthenticationCode::hash("tensimo-web session", token, QCryptographicHash::Sha256)
                    .toHex())
{
}

bool WebAccess::loadTokenFile(const QString &path, QByteArray *token, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("The token file \"%1\" does not exist.").arg(path);
        return false;
    }
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (info.permissions() & others) {
        *error = QStringLiteral("The token file \"%1\" can be read by others: make it mode 0600.")
                     .arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The token file \"%1\" cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    *token = file.read(4096).trimmed();
    // Checked after trimming, so the newline an editor leaves at the end does no harm, while "abc
    // def" is refused.
    if (token->isEmpty() || token->contains('\n') || token->contains(' ')) {
        *error = QStringLiteral("The token file \"%1\" must hold one token on one line.").arg(path);
        return false;
    }
    return true;
}

bool WebAccess::equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    // Digests of equal length, so neither the length nor the first
    // difference shows in the time taken.
    const QByteArray da = QCryptographicHash::hash(a, QCryptographicHash::Sha256);
    const QByteArray db = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (int i = 0; i < da.size(); ++i)
        diff |= static_cast<unsigned char>(da.at(i) ^ db.at(i));
    return diff == 0;
}

bool WebAccess::isToken(const QByteArray &text) const
{
    // Without the first test an empty text would equal the empty token.
    return requiresToken() && equalInConstantTime(text, m_token);
}

bool WebAccess::allows(const WebRequest &request) const
{
    if (!requiresToken())
        return true;
    const QByteArray authorization = request.header("authorization");
    if (authorization.startsWith("Bearer ") && isToken(authorization.mid(7).trimmed()))
        return true;
    // One header carries all cookies, as in "a=1; b=2"; only the first '=' of each pair parts name
    // from value.
    for (const QByteArray &cookie : request.header("cookie").split(';')) {
        const QByteArray pair = cookie.trimmed();
        const int eq = pair.indexOf('=');
        if (eq > 0 && pair.left(eq) == CookieName
            && equalInConstantTime(pair.mid(eq + 1), m_session))
            return true;
    }
    return false;
}

QByteArray WebAccess::sessionCookie(bool secure) const
{
    QByteArray cookie = QByteArray(CookieName) + '=' + m_session
        + "; Path=/; HttpOnly; SameSite=Strict";
    if (secure)
        cookie += "; Secure";
    return cookie;
}
