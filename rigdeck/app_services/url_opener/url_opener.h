#pragma once

#include <QUrl>
#include <functional>

// Where the window sends the web addresses it opens (the support and news links, a download):
// the system browser, or what a test puts in its place. Only http and https addresses go out.
namespace url_opener {

// False when the address is not a web address or the system could not open it.
bool open(const QUrl &url);
// Null returns to the system browser.
void setOpener(std::function<bool(const QUrl &)> opener);

} // namespace url_opener
