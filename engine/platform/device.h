#pragma once
// Facts about the machine the game runs on, and the few things it asks of the platform.
#include <string>

namespace engine::platform {

// Physical memory in megabytes; an override (tests, settings) wins when set (>= 0). The override
// belongs to the current engine.
int systemMemoryMB();
void setSystemMemoryOverride(int megabytes);

// Opens an http or https address in the desktop's browser, without a shell. Anything else is
// refused and logged; returns whether a browser was asked to open it.
bool openUrl(const std::string& url);
// True for addresses openUrl accepts: http:// or https://, a host, no spaces or control bytes.
bool isWebAddress(const std::string& url);

}  // namespace engine::platform
