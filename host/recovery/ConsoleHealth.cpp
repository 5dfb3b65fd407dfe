/*
 * Judges a finished or arriving console load by its status, address and size, and words the first
 * problem found.
 */
#include "host/recovery/ConsoleHealth.h"

#include "base/Messages.h"

std::optional<std::string> ConsoleLoadProblem(bool startedAtConsole, int httpStatus,
                                              const std::string& finalUri,
                                              std::optional<size_t> bodyBytes) {
    if (!startedAtConsole) return std::nullopt;
    if (httpStatus >= 500 && httpStatus <= 599)
        return FillText(Tr("服务器暂时无法提供控制台（HTTP {1}）"), {std::to_string(httpStatus)});
    // An unset `bodyBytes` is not equal to zero, so it does not count as empty.
    if (finalUri.empty() || finalUri == "about:blank" || bodyBytes == size_t{0})
        return std::string(Tr("控制台页面为空"));
    return std::nullopt;
}
