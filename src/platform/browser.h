// Opening a web address with the desktop's browser (xdg-open, started with an argument vector and
// reaped when it ends).
#pragma once

#include <string>

namespace platform {

enum class BrowserResult { Opened, NotFound };

BrowserResult OpenUrlInBrowser(const std::string& url);

}  // namespace platform
