#pragma once

#include <optional>
#include <string>
#include <string_view>

// The game's only way to its host activity. Every call looks its method up by class, name
// and signature at that moment; a method the host lacks is skipped silently.
namespace HostBridge {

// A "()V" method of the app's activity.
void call(std::string_view method);
// A "()Z" method of the app's activity; nothing when the host lacks it.
std::optional<bool> callBoolean(std::string_view method);
// The platform activity's "openURL", with the address as its string argument.
void openURL(const std::string& address);
// The app store whose pages the game links to (the desktop host opens no other).
std::string_view storeHost();

} // namespace HostBridge
