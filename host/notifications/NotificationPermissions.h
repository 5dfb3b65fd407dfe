#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

// Answers the notification permission requests of `view`'s pages: granted
// when `mayNotify` says so of the page's address, denied otherwise. (The
// engine turns down a request from a frame of another origin than its page
// itself, before it gets here.) Other permission requests are left alone.
void DecideNotificationPermissions(WebKitWebView* view,
                                   std::function<bool(const std::string& pageUrl)> mayNotify);
