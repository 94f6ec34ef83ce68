/*
 * Checks the scheme before choosing an opener, so an installed replacement also gets only web
 * addresses; "mailto:" gives false without a call to either.
 */
#include "app_services/url_opener/url_opener.h"

#include <QDesktopServices>

namespace url_opener {

namespace {

std::function<bool(const QUrl &)> &installed()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

} // namespace

bool open(const QUrl &url)
{
    if (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http"))
        return false;
    return installed() ? installed()(url) : QDesktopServices::openUrl(url);
}

void setOpener(std::function<bool(const QUrl &)> opener)
{
    installed() = std::move(opener);
}

} // namespace url_opener
