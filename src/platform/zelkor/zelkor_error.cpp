#include "platform/zelkor/zelkor_error.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& errorMutex()
{
    static std::mutex mutex;
    return mutex;
}

ZelkorErrorText& errorText()
{
    static ZelkorErrorText text;
    return text;
}

} // namespace

void zelkorSetError(std::string de, std::string en)
{
    std::lock_guard lock(errorMutex());
    errorText() = {std::move(de), std::move(en)};
}

void zelkorClearError()
{
    zelkorSetError({}, {});
}

ZelkorErrorText zelkorLastError()
{
    std::lock_guard lock(errorMutex());
    return errorText();
}
